// What an assistive tool that has been listening from the start holds, on
// the real windows: it read every object once, and from then on changes its
// picture only as it is told. After each step of a user, that picture must be
// what a fresh reading gives. Also the places a screen reader's user clicks
// on the design surface, the command menu among the application's windows,
// and the inspector's rows named by their property. tests/a11y checks the
// same over AT-SPI with a real screen reader's library.

#include "app/Startup.h"
#include "design/DsgnForm.h"
#include "design/RvComp.h"
#include "inspector/InspForm.h"
#include "palette/PalForm.h"
#include "support/EditorDriver.h"
#include "support/GuiTest.h"
#include "toolkit/PageControl.h"
#include "toolkit/ScrollSurface.h"
#include "toolkit/StrGrid.h"
#include "toolkit/atspi/AccessibleEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a tool keeps of one object.
struct TPicture {
    bool showing = false;
    bool visible = false;
    bool checked = false;
    bool selected = false;
    bool enabled = false;
    QString name;
    QString description;

    bool operator==(const TPicture&) const = default;
};

TPicture Read(QAccessibleInterface* object) {
    const QAccessible::State state = object->state();
    TPicture read;
    read.showing = read.visible = !state.invisible && !state.offscreen;
    read.checked = state.checked;
    read.selected = state.selected;
    read.enabled = !state.disabled;
    read.name = object->text(QAccessible::Name);
    read.description = object->text(QAccessible::Description);
    return read;
}

// A fresh reading of every object the application's tree holds.
std::map<QAccessible::Id, TPicture> ReadAll() {
    std::map<QAccessible::Id, TPicture> read;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* object) {
        const QAccessible::Id id = QAccessible::uniqueId(object);
        if (read.count(id))
            return;
        read[id] = Read(object);
        for (int i = 0; i < object->childCount(); ++i)
            if (QAccessibleInterface* child = object->child(i); child && child->isValid())
                walk(child);
    };
    walk(QAccessible::queryAccessibleInterface(qApp));
    return read;
}

std::string Describe(QAccessible::Id id) {
    QAccessibleInterface* object = QAccessible::accessibleInterface(id);
    return object ? std::to_string(object->role()) + " '" +
                        object->text(QAccessible::Name).toStdString() + "'"
                  : "gone";
}

// The tool: what it read when it began, changed by what it is told.
class TListeningTool : public TAccessibleEventSink {
public:
    void Begin() {
        FHeld = ReadAll();
        ListenToAccessibleChanges(this);
    }

    void StateChanged(QAccessibleInterface* object, const char* state, bool value) override {
        TPicture& held = Known(object);
        const std::string name = state;
        if (name == "showing")
            held.showing = value;
        else if (name == "visible")
            held.visible = value;
        else if (name == "checked")
            held.checked = value;
        else if (name == "selected")
            held.selected = value;
        else if (name == "enabled")
            held.enabled = value;
        Told.push_back(name + (value ? "+ " : "- ") +
                       object->text(QAccessible::Name).toStdString());
    }
    void NameChanged(QAccessibleInterface* object, const QString& name) override {
        Known(object).name = name;
    }
    void DescriptionChanged(QAccessibleInterface* object, const QString& description) override {
        Known(object).description = description;
    }
    void ChildAdded(QAccessibleInterface*, int, QAccessibleInterface* child) override {
        // A tool that hears of a new child reads it.
        FHeld[QAccessible::uniqueId(child)] = Read(child);
    }
    void ChildRemoved(QAccessibleInterface*, int, QAccessible::Id child) override {
        FHeld.erase(child);
    }

    // Where the tool's picture and a fresh reading differ, the first few;
    // empty when none.
    std::string Differences() const {
        std::ostringstream differing;
        int shown = 0;
        for (const auto& [id, fresh] : ReadAll()) {
            if (shown == 5)
                break;
            const auto held = FHeld.find(id);
            if (held != FHeld.end() && held->second == fresh)
                continue;
            ++shown;
            if (held == FHeld.end())
                differing << Describe(id) << " unknown to the tool; ";
            else
                differing << Describe(id) << " held as '" << held->second.name.toStdString()
                          << "' showing " << held->second.showing << " checked "
                          << held->second.checked << ", is '" << fresh.name.toStdString()
                          << "' showing " << fresh.showing << " checked " << fresh.checked << "; ";
        }
        return differing.str();
    }

    // The state changes told, as "checked+ Add".
    std::vector<std::string> Told;

private:
    // What the tool holds of the object; one it first hears of (a child of a
    // child just added, say) it reads then, as it has nothing of it yet.
    TPicture& Known(QAccessibleInterface* object) {
        const QAccessible::Id id = QAccessible::uniqueId(object);
        const auto held = FHeld.find(id);
        return held != FHeld.end() ? held->second : FHeld[id] = Read(object);
    }

    std::map<QAccessible::Id, TPicture> FHeld;
};

class ListeningToolTest : public ::testing::Test {
protected:
    ListeningToolTest() {
        StartUp(*Application);
        Tool.Begin();
    }
    ~ListeningToolTest() override {
        ListenToAccessibleChanges(nullptr);
        Application->DestroyForms();
    }

    void ExpectToolUpToDate(const char* step) {
        QCoreApplication::processEvents();
        TellAccessibleChangesNow();
        EXPECT_EQ(Tool.Differences(), "") << step;
    }

    static void ClickTab(TPageControl* pages, int index) {
        QTabBar* tabs = pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    TListeningTool Tool;
    ErrorRecorder FErrors;
};

TEST_F(ListeningToolTest, HoldsWhatAFreshReadingGivesAfterEachStep) {
    auto* function = PalletteForm->findChild<TPageControl*>(QStringLiteral("Function"));
    ASSERT_NE(function, nullptr);
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        {"the sheet Simple shown: Add and Sub appear, Mul goes", [&] { ClickTab(function, 0); }},
        {"Add chosen: the design surface offers a place for it",
         [] { ChooseOnPalette(QStringLiteral("Add")); }},
        {"Add1 placed", [] { PlaceOnDesign(QStringLiteral("Add"), QPoint(40, 40)); }},
        {"the page Views picked: the Function page and its buttons hidden",
         [] {
             PalletteForm->PageControlSelector->setCurrentIndex(2);
             PalletteForm->PageControlSelectorChange();
         }},
        {"View1 placed over Add1, which it covers whole",
         [] { PlaceOnDesign(QStringLiteral("View"), QPoint(35, 35)); }},
        {"Add1 dragged out from under View1",
         [] {
             auto* add1 = DesignForm->findChild<RvComponent*>(QStringLiteral("Add1"));
             QTest::mousePress(add1, Qt::LeftButton, {}, {2, 2});
             QTest::mouseMove(add1, {2, 150});
             QTest::mouseRelease(add1, Qt::LeftButton, {}, {2, 150});
         }},
        {"the page Function picked again",
         [] {
             PalletteForm->PageControlSelector->setCurrentIndex(0);
             PalletteForm->PageControlSelectorChange();
         }},
        {"Add1 moved far right, out of the part shown: the scroll bars come",
         [] { DesignForm->findChild<RvComponent*>(QStringLiteral("Add1"))->move(3000, 150); }},
        {"scrolled across to Add1: View1 out of the part shown",
         [] {
             QScrollBar* bar = DesignForm->findChild<TScrollSurface*>()->horizontalScrollBar();
             bar->setValue(bar->maximum());
         }},
        {"the sheet Input of the inspector shown",
         [] { InspectorForm->PageControl->SetActivePage(InspectorForm->TabSheetInput); }},
    };
    ExpectToolUpToDate("start-up");
    for (const auto& s : steps) {
        s.act();
        ExpectToolUpToDate(s.step);
    }
    EXPECT_TRUE(FErrors.Texts().empty());
}

TEST_F(ListeningToolTest, AClickThatLeavesTheChoiceAsItWasTellsNoCheckedChange) {
    ChooseOnPalette(QStringLiteral("Add"));
    ExpectToolUpToDate("Add chosen");
    const std::vector<std::string> choosing = Tool.Told;
    EXPECT_NE(std::find(choosing.begin(), choosing.end(), "checked+ Add"), choosing.end());
    EXPECT_NE(std::find(choosing.begin(), choosing.end(), "checked- No element"), choosing.end());

    // The toolkit puts the button up, the palette puts it down again.
    Tool.Told.clear();
    ChooseOnPalette(QStringLiteral("Add"));
    ExpectToolUpToDate("Add clicked again");
    for (const std::string& told : Tool.Told)
        EXPECT_EQ(told.find("checked"), std::string::npos) << told;
}

// The spot "Place element" would use, offered as a one-pixel place to click
// while an element type is chosen: a plain press there places the element on
// that spot, on no other element.
TEST_F(ListeningToolTest, TheDesignSurfaceOffersAPlaceToClickForTheChosenType) {
    QWidget* surface = DesignForm->Surface();
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(surface);
    ASSERT_NE(area, nullptr);
    const auto place = [&]() -> QAccessibleInterface* {
        for (int i = 0; i < area->childCount(); ++i)
            if (QAccessibleInterface* child = area->child(i);
                child && child->role() == QAccessible::Button)
                return child;
        return nullptr;
    };
    EXPECT_EQ(place(), nullptr) << "no place to click while the arrow is chosen";

    const struct {
        const char* type;
        const char* named;
    } types[] = {{"Add", "Place Add here"}, {"Sub", "Place Sub here"}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        ChooseOnPalette(QString::fromLatin1(t.type));
        for (int n = 1; n <= 3; ++n) {
            QAccessibleInterface* marker = place();
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->text(QAccessible::Name).toStdString(), t.named);
            EXPECT_TRUE(area->child(area->indexOfChild(marker)) == marker);
            const QRect at = marker->rect();
            EXPECT_EQ(at.size(), QSize(1, 1));
            const QPoint spot = surface->mapFromGlobal(at.topLeft());
            QTest::mouseClick(surface, Qt::LeftButton, {}, spot);
            const QString name = QString::fromLatin1(t.type) + QString::number(n);
            auto* placed = DesignForm->findChild<RvComponent*>(name);
            ASSERT_NE(placed, nullptr) << name.toStdString();
            EXPECT_EQ(placed->pos(), spot);
            for (RvComponent* other : DesignForm->findChildren<RvComponent*>()) {
                if (other == placed)
                    continue;
                EXPECT_FALSE(other->geometry().intersects(placed->geometry()))
                    << name.toStdString() << " on " << other->objectName().toStdString();
            }
        }
    }
    EXPECT_TRUE(FErrors.Texts().empty());
}

// A screen reader asks what its user's click hit, going down through the
// children in their order: for a press that placed an element, the first
// object there is the point pressed on the free surface, not the element.
TEST_F(ListeningToolTest, APressOnTheSurfaceLeavesItsPointFirstAmongTheSurfacesChildren) {
    QWidget* surface = DesignForm->Surface();
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(surface);
    ASSERT_NE(area, nullptr);
    RvComponent* placed = PlaceOnDesign(QStringLiteral("Add"), {60, 30});
    ASSERT_NE(placed, nullptr);
    const QPoint pressed = surface->mapToGlobal(QPoint(60, 30));
    QAccessibleInterface* first = nullptr;
    for (int i = 0; i < area->childCount() && !first; ++i)
        if (QAccessibleInterface* child = area->child(i); child->rect().contains(pressed))
            first = child;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object(), nullptr);
    EXPECT_EQ(first->role(), QAccessible::Client);
    EXPECT_EQ(first->rect(), QRect(pressed, QSize(1, 1)));
    EXPECT_TRUE(first->text(QAccessible::Name).isEmpty());
    // What is on top at the point is still the element.
    QAccessibleInterface* onTop = area->childAt(pressed.x(), pressed.y());
    ASSERT_NE(onTop, nullptr);
    EXPECT_EQ(onTop->object(), placed);
}

// Qt leaves windows that pop up out of the application's children.
TEST_F(ListeningToolTest, AShownCommandMenuIsAChildOfTheApplication) {
    RvComponent* placed = PlaceOnDesign(QStringLiteral("Add"), {60, 30});
    ASSERT_NE(placed, nullptr);
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    const int windows = application->childCount();
    placed->ShowCommandMenu(5, 5);
    QMenu* menu = placed->PopupMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(menu);
    ASSERT_EQ(application->childCount(), windows + 1);
    const int index = application->indexOfChild(shown);
    ASSERT_GE(index, 0);
    EXPECT_EQ(application->child(index), shown);
    EXPECT_EQ(shown->role(), QAccessible::PopupMenu);
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(application->childCount(), windows);
}

// A value cell is read with its property's name, not with a row number.
TEST_F(ListeningToolTest, InspectorRowsAreHeadedByTheirPropertys) {
    PlaceOnDesign(QStringLiteral("Add"), {60, 30});
    QAccessibleInterface* grid =
        QAccessible::queryAccessibleInterface(InspectorForm->StringGridProperties);
    ASSERT_TRUE(grid && grid->tableInterface());
    const char* names[] = {"name", "param1", "param2"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(names[row]);
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(row, 1);
        ASSERT_TRUE(cell && cell->tableCellInterface());
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->rowHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0]->text(QAccessible::Name).toStdString(), names[row]);
        // Made for the caller, who hands them to Qt's registry to free.
        for (QAccessibleInterface* header : headers)
            QAccessible::deleteAccessibleInterface(
                QAccessible::registerAccessibleInterface(header));
    }
}

} // namespace
