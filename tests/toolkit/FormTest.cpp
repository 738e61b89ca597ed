// Forms: stored sizes, the owner's name registry, creation and close handling,
// and the default error report.

#include "toolkit/Form.h"
#include "support/GuiTest.h"
#include "toolkit/Errors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// A window whose handlers the test sets; it records what it sees.
class ProbeForm : public TForm {
public:
    ProbeForm() {
        connect(this, &TForm::OnCreate, this, [this] {
            if (created)
                created(this);
        });
        connect(this, &TForm::OnClose, this, [this](TCloseAction& action) {
            if (closeAction)
                action = *closeAction;
        });
        setProperty("Left", 30);
        setProperty("Top", 40);
        setProperty("Width", 200);
        setProperty("Height", 90);
        LayoutLoaded();
    }
    ~ProbeForm() override {
        if (DestroyedFlag)
            *DestroyedFlag = true;
    }
    static inline std::function<void(ProbeForm*)> created;
    static inline const TCloseAction* closeAction = nullptr;
    static inline bool* DestroyedFlag = nullptr;
};

// The references handed to CreateForm are the fixture's own: the forms are
// destroyed (and the references cleared) after the test body has returned.
struct FormTest : ::testing::Test {
    ~FormTest() override {
        ProbeForm::created = nullptr;
        ProbeForm::closeAction = nullptr;
        ProbeForm::DestroyedFlag = nullptr;
        Application->DestroyForms();
    }
    ProbeForm* first = nullptr;
    ProbeForm* second = nullptr;
};

TEST(TitleTest, ComesFromTheExecutableName) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/local/bin/ombrel", "ombrel"},
        {"OMBREL.EXE", "Ombrel"},
        {"./my.tool.bin", "my"},
        {"xTool.bin", "xtool"},
        {"mIxEd", "mixed"},
        {"Ombrel", "Ombrel"},
        {".hidden", ""},
        {"/opt/éDITÉ.x", "édité"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TApplication::TitleFromExecutable(QString::fromUtf8(c.path)).toStdString(),
                  c.title)
            << c.path;
}

TEST(ValidIdentTest, FollowsIdentifierRules) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {{"Function", true},  {"_x1", true},    {"a_b_9", true}, {"1abc", false},
                 {"Bad page", false}, {"Größe", false}, {"a-b", false},  {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsValidIdent(QString::fromUtf8(c.name)), c.valid) << c.name;
}

TEST_F(FormTest, StoredOuterSizeLeavesTheClientAreaInsideBorderAndCaption) {
    ProbeForm form;
    EXPECT_EQ(form.size(), QSize(200 - 8, 90 - 27));
    EXPECT_EQ(form.pos(), QPoint(30, 40));
}

TEST_F(FormTest, ComponentNamesAreCheckedAgainstTheOwnersComponents) {
    ProbeForm form;
    auto* first = new QPushButton(&form);
    auto* second = new QPushButton(&form);
    form.InsertComponent(first);
    form.InsertComponent(second);
    form.SetComponentName(first, QStringLiteral("Add1"));

    EXPECT_EQ(form.FindComponent(QStringLiteral("ADD1")), first);
    EXPECT_EQ(form.FindComponent(QStringLiteral("Add2")), nullptr);

    const struct {
        const char* name;
        const char* message;
    } failures[] = {
        {"add1", "A component named add1 already exists"},
        {"Bad page", "''Bad page'' is not a valid component name"},
        {"9lives", "''9lives'' is not a valid component name"},
    };
    for (const auto& f : failures) {
        try {
            form.SetComponentName(second, QString::fromUtf8(f.name));
            ADD_FAILURE() << "no error for " << f.name;
        } catch (const EComponentError& e) {
            EXPECT_STREQ(e.what(), f.message);
        }
        EXPECT_TRUE(second->objectName().isEmpty()) << "name kept after a failed rename";
    }
    // Renaming a component to its own name in other letters is no conflict;
    // the empty name is always accepted.
    form.SetComponentName(first, QStringLiteral("ADD1"));
    EXPECT_EQ(first->objectName(), QStringLiteral("ADD1"));
    form.SetComponentName(second, QString());
    // A destroyed component leaves the registry.
    delete first;
    EXPECT_EQ(form.FindComponent(QStringLiteral("add1")), nullptr);
    form.SetComponentName(second, QStringLiteral("Add1"));
}

// The lookup follows a component's name however it changes, also when it is
// set directly rather than through SetComponentName, and with names shared
// behind the registry's back the earliest registered component is found.
TEST_F(FormTest, LookupFollowsEveryRenameAndKeepsRegistryOrder) {
    ProbeForm form;
    auto* first = new QPushButton(&form);
    auto* second = new QPushButton(&form);
    first->setObjectName(QStringLiteral("Alpha")); // named before it is registered
    form.InsertComponent(first);
    form.InsertComponent(second);
    auto found = [&](const char* name) { return form.FindComponent(QString::fromUtf8(name)); };
    EXPECT_EQ(found("ALPHA"), first);

    first->setObjectName(QStringLiteral("Beta"));
    EXPECT_EQ(found("alpha"), nullptr);
    EXPECT_EQ(found("bEtA"), first);

    second->setObjectName(QStringLiteral("beta"));
    EXPECT_EQ(found("Beta"), first);
    first->setObjectName(QStringLiteral("Gamma"));
    EXPECT_EQ(found("Beta"), second);
    // Renamed back, the earlier registered component comes first again.
    first->setObjectName(QStringLiteral("BETA"));
    EXPECT_EQ(found("beta"), first);
    EXPECT_EQ(found("gamma"), nullptr);

    // Only ASCII letters fold; any other character must be equal.
    second->setObjectName(QString::fromUtf8("Größe"));
    EXPECT_EQ(found("GRößE"), second);
    EXPECT_EQ(found("GRÖßE"), nullptr);
    EXPECT_EQ(found("Grösse"), nullptr);

    // A second insertion changes nothing; a removed component is no longer
    // found under any name, nor does it block its name.
    form.InsertComponent(first);
    form.RemoveComponent(first);
    EXPECT_EQ(found("beta"), nullptr);
    first->setObjectName(QStringLiteral("Delta"));
    EXPECT_EQ(found("delta"), nullptr);
    form.SetComponentName(second, QStringLiteral("Beta"));
    EXPECT_EQ(found("beta"), second);
    EXPECT_EQ(form.Components(), std::vector<QObject*>{second});
    delete second;
    EXPECT_EQ(found("beta"), nullptr);
    EXPECT_TRUE(form.Components().empty());
}

TEST_F(FormTest, FirstFormIsMainAndReferenceIsSetBeforeItsCreateHandler) {
    std::vector<ProbeForm*> seen;
    ProbeForm::created = [&](ProbeForm* form) {
        seen.push_back(form);
        // Each reference is already set while its own handler runs.
        EXPECT_EQ(form, seen.size() == 1 ? first : second);
    };
    Application->CreateForm(first);
    Application->CreateForm(second);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(Application->MainForm(), first);
    Application->DestroyForms();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST_F(FormTest, FailureInCreateHandlerIsReportedAndTheWindowStillCreated) {
    ErrorRecorder errors;
    ProbeForm::created = [](ProbeForm*) { throw EReadError(); };
    Application->CreateForm(first);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(errors.Reports().size(), 1u);
    EXPECT_EQ(errors.Reports()[0].text, QStringLiteral("Stream read error."));
    EXPECT_EQ(errors.Reports()[0].title, QStringLiteral("ombrel"));
}

TEST_F(FormTest, CloseActionsHideMinimizeOrEndTheRun) {
    ProbeForm*& main = first;
    ProbeForm*& other = second;
    Application->CreateForm(main);
    Application->CreateForm(other);
    main->Show();
    other->Show();

    const TCloseAction minimize = caMinimize;
    ProbeForm::closeAction = &minimize;
    other->close();
    EXPECT_TRUE(other->isMinimized());
    EXPECT_TRUE(other->isVisible());

    ProbeForm::closeAction = nullptr; // the proposed caHide stands
    other->close();
    EXPECT_FALSE(other->isVisible());

    // Closing the main form ends the message loop, whatever else is open.
    bool loopEnded = false;
    QTimer::singleShot(0, main, [main] { main->close(); });
    QTimer::singleShot(2000, [] { QApplication::exit(99); });
    loopEnded = Application->exec() == 0;
    EXPECT_TRUE(loopEnded);
    EXPECT_NE(other, nullptr);
}

TEST_F(FormTest, FocusHandlerIsNotCalledForAReceiverThatIsGoingAway) {
    int calls = 0;
    bool destroyed = false;
    ProbeForm::DestroyedFlag = &destroyed;
    auto* receiver = new ProbeForm;
    auto* edit = new QPushButton(receiver);
    edit->setFocusPolicy(Qt::StrongFocus);
    receiver->Show();
    Application->SetOnActiveControlChange(receiver, [&] { ++calls; });
    SetFocusTo(edit);
    EXPECT_GE(calls, 1);
    const int before = calls;
    delete receiver; // destroying the focused button reports a focus change
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(calls, before);
}

TEST_F(FormTest, ExceptionEscapingAnEventHandlerIsReportedAndTheLoopGoesOn) {
    ErrorRecorder errors;
    ProbeForm form;
    QObject::connect(
        &form, &TForm::OnMouseDown, &form,
        [](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { throw EIntOverflow(); });
    form.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), form.mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &press);
    ASSERT_EQ(errors.Texts().size(), 1u);
    EXPECT_EQ(errors.Texts()[0], QStringLiteral("Integer overflow."));
}

} // namespace
