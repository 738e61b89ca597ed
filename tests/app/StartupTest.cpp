// The editor's start-up, its control window and the end of the run, on the
// real windows.

#include "app/Startup.h"
#include "app/CtrlForm.h"
#include "design/DsgnForm.h"
#include "inspector/InspForm.h"
#include "palette/PalForm.h"
#include "support/GuiTest.h"
#include "support/StoredWindows.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Errors.h"
#include "toolkit/Panel.h"
#include "toolkit/SpeedBtn.h"

#include <QFile>
#include <QFontDatabase>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct StartupTest : ::testing::Test {
    ~StartupTest() override { Application->DestroyForms(); }
};

TEST_F(StartupTest, FourWindowsInTheirPlacesWithTheInspectorActive) {
    StartUp(*Application);
    ASSERT_NE(ControlForm, nullptr);
    ASSERT_NE(PalletteForm, nullptr);
    ASSERT_NE(DesignForm, nullptr);
    ASSERT_NE(InspectorForm, nullptr);

    const std::vector<TForm*> created(Application->Forms().begin(), Application->Forms().end());
    const std::vector<TForm*> order = {ControlForm, PalletteForm, DesignForm, InspectorForm};
    EXPECT_EQ(created, order);
    EXPECT_EQ(Application->MainForm(), ControlForm);

    const std::vector<StoredWindow> windows = StoredWindows();
    for (const auto& w : windows) {
        SCOPED_TRACE(w.caption);
        EXPECT_TRUE(w.form->isVisible());
        EXPECT_EQ(w.form->windowTitle().toStdString(), w.caption);
        EXPECT_EQ(w.form->pos(), w.place);
        EXPECT_EQ(w.form->size(), w.client);
        EXPECT_FALSE(w.form->windowIcon().isNull());
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(InspectorForm));
    EXPECT_EQ(QApplication::activeWindow(), InspectorForm);
}

// Qt loads every image-format plugin installed (and the libraries they need)
// when it is left to guess a picture's format; the editor's pictures are all
// in formats Qt decodes itself, so start-up needs none of them.
TEST_F(StartupTest, StartUpLoadsNoImageFormatPlugin) {
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "the libraries a process has loaded are read from /proc/self/maps, which "
                    "only Linux has";
#endif
    const auto loadedPlugins = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
        QStringList plugins;
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (line.contains("/imageformats/"))
                plugins << QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
        plugins.removeDuplicates();
        return plugins;
    };
    ASSERT_TRUE(loadedPlugins().isEmpty()) << "loaded before start-up";
    StartUp(*Application);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(InspectorForm));
    EXPECT_EQ(loadedPlugins().join(u' ').toStdString(), "");
    // The pictures are there all the same.
    EXPECT_FALSE(ControlForm->windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(ControlForm->SpdBtn[0]->Glyph().size(), QSize(32, 16));
    EXPECT_EQ(ControlForm->SpdBtn[11]->Glyph().size(), QSize(32, 16));
}

// The stored layouts name families that are missing on most machines; for a
// font naming one, Qt searches every installed font for a fallback. The
// windows and the canvas ask for families Qt has, stored names where they
// are installed.
TEST_F(StartupTest, EveryFontAskedForIsInstalled) {
    StartUp(*Application);
    ASSERT_EQ(Application->Forms().size(), 4u);
    for (TForm* form : Application->Forms()) {
        QList<QWidget*> widgets = form->findChildren<QWidget*>();
        widgets.prepend(form);
        for (const QWidget* widget : widgets)
            EXPECT_TRUE(QFontDatabase::hasFamily(widget->font().family()))
                << widget->metaObject()->className() << " of " << form->objectName().toStdString()
                << ": " << widget->font().family().toStdString();
    }
    EXPECT_TRUE(QFontDatabase::hasFamily(TCanvas::DefaultFont().family()))
        << TCanvas::DefaultFont().family().toStdString();
}

TEST_F(StartupTest, ControlButtonsSitWhereTheLayoutPutsThemAndShowTheBook) {
    StartUp(*Application);
    const QRect expected[12] = {{4, 4, 25, 25},   {30, 4, 25, 25},   {56, 4, 25, 25},
                                {85, 4, 25, 25},  {111, 4, 25, 25},  {141, 4, 48, 25},
                                {4, 32, 25, 25},  {30, 32, 25, 25},  {56, 32, 25, 25},
                                {85, 32, 25, 25}, {111, 32, 25, 25}, {141, 32, 48, 25}};
    const QImage panel = ControlForm->CtlPanel->grab().toImage();
    const QImage book = QImage(QStringLiteral(":/pictures/book.xpm")).copy(0, 0, 16, 16);
    ASSERT_FALSE(book.isNull());
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i + 1);
        TSpeedButton* button = ControlForm->SpdBtn[i];
        EXPECT_EQ(button->geometry(), expected[i]);
        EXPECT_EQ(button->parentWidget(), ControlForm->CtlPanel);
        EXPECT_EQ(button->GroupIndex(), 0);
        EXPECT_EQ(button->NumGlyphs(), 2);
        // The left image is drawn centred: its upper-left pixel that is not
        // background shows on the panel at the same place.
        const QPoint origin = expected[i].center() - QPoint(7, 7);
        int matching = 0;
        int drawn = 0;
        const QRgb background = book.pixel(0, 15);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (book.pixel(x, y) != background) {
                    ++drawn;
                    matching += panel.pixel(origin + QPoint(x, y)) == book.pixel(x, y);
                }
        EXPECT_GT(drawn, 20);
        EXPECT_GE(matching, drawn * 9 / 10);
    }
}

TEST_F(StartupTest, PressingAControlButtonChangesNothingButItsOwnLook) {
    StartUp(*Application);
    TSpeedButton* button = ControlForm->SpdBtn[5];
    const QImage up = button->grab().toImage();
    const bool choice = PalletteForm->HasSelection();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(button->grab().toImage(), up) << "not drawn pressed";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->grab().toImage(), up) << "not drawn up again";
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(PalletteForm->HasSelection(), choice);
    for (TForm* form : Application->Forms())
        EXPECT_TRUE(form->isVisible() && !form->isMinimized()) << form->objectName().toStdString();
}

TEST_F(StartupTest, PanelKeepsFillingTheControlWindowWhenResized) {
    StartUp(*Application);
    ControlForm->resize(300, 120);
    EXPECT_EQ(ControlForm->CtlPanel->geometry(), QRect(0, 0, 300, 120));
    EXPECT_EQ(ControlForm->SpdBtn[11]->geometry(), QRect(141, 32, 48, 25));
}

TEST_F(StartupTest, ClosingTheControlWindowEndsTheRunWithZeroAndDestroysLastCreatedFirst) {
    std::vector<std::string> destroyed;
    QTimer::singleShot(0, [&] {
        for (TForm* form : Application->Forms())
            QObject::connect(form, &QObject::destroyed, [&destroyed, name = form->objectName()] {
                destroyed.push_back(name.toStdString());
            });
        // Other windows minimised or hidden do not keep the run alive.
        PalletteForm->close();
        InspectorForm->close();
        EXPECT_TRUE(PalletteForm->isMinimized());
        EXPECT_FALSE(InspectorForm->isVisible());
        ControlForm->close();
    });
    QTimer::singleShot(5000, [] { QApplication::exit(42); });
    EXPECT_EQ(RunEditor(*Application), 0);
    const std::vector<std::string> order = {"InspectorForm", "DesignForm", "PalletteForm",
                                            "ControlForm"};
    EXPECT_EQ(destroyed, order);
    EXPECT_EQ(ControlForm, nullptr);
    EXPECT_EQ(InspectorForm, nullptr);
}

// The control window's components are the controls of its stored layout, in
// layout order, and nothing Qt adds below them.
TEST_F(StartupTest, TheControlWindowsComponentsAreItsLayoutsControls) {
    StartUp(*Application);
    std::vector<std::string> names;
    for (QObject* component : ControlForm->Components())
        names.push_back(component->objectName().toStdString());
    std::vector<std::string> layout = {"CtlPanel"};
    for (int i = 1; i <= 12; ++i)
        layout.push_back("SpdBtn" + std::to_string(i));
    EXPECT_EQ(names, layout);
    EXPECT_EQ(ControlForm->FindComponent("spdbtn12"), ControlForm->findChild<QObject*>("SpdBtn12"));
}

// A window whose construction fails, as one whose stored layout cannot be read.
class BrokenForm : public TForm {
public:
    BrokenForm() { throw EReadError(); }
};
BrokenForm* Broken = nullptr;

TEST_F(StartupTest, StartUpFailingOutsideACreationHandlerEndsWithOne) {
    ErrorRecorder errors;
    const int code = RunEditor(*Application, [](TApplication& app) {
        app.CreateForm(ControlForm);
        app.CreateForm(Broken);
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(Broken, nullptr);
    EXPECT_EQ(ControlForm, nullptr) << "windows made before the failure are destroyed";
    ASSERT_EQ(errors.Texts().size(), 1u);
    EXPECT_EQ(errors.Texts()[0], QStringLiteral("Stream read error."));
}

TEST_F(StartupTest, MinimisingTheControlWindowTakesTheOthersAlongAndBack) {
    StartUp(*Application);
    InspectorForm->close(); // hidden: stays hidden
    ControlForm->showMinimized();
    EXPECT_TRUE(PalletteForm->isMinimized());
    EXPECT_TRUE(DesignForm->isMinimized());
    EXPECT_FALSE(InspectorForm->isVisible());
    ControlForm->showNormal();
    EXPECT_FALSE(PalletteForm->isMinimized());
    EXPECT_FALSE(DesignForm->isMinimized());
    EXPECT_FALSE(InspectorForm->isVisible());
}

// The windows minimise and come back as one group, whichever of them the user
// restores (each has its own task-bar entry): each in the state it had, the
// hidden inspector still hidden, the window active before active again. The
// window system activates the window the user restores; so does the test.
// Between the user's steps the window system reports what it has done.
class GroupRestoreTest : public StartupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GroupRestoreTest, RestoringAnyWindowBringsTheGroupBack) {
    StartUp(*Application);
    const std::map<std::string, TForm*> windows = {
        {"ControlForm", ControlForm}, {"PalletteForm", PalletteForm}, {"DesignForm", DesignForm}};
    TForm* restored = windows.at(GetParam());
    InspectorForm->close();
    DesignForm->showMaximized();
    PalletteForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(PalletteForm));

    ControlForm->showMinimized();
    QTest::qWait(50);
    for (const auto& [name, form] : windows) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isMinimized());
    }
    EXPECT_TRUE(DesignForm->isMaximized()) << "minimised, it keeps being maximised";
    EXPECT_FALSE(InspectorForm->isVisible());

    restored->activateWindow();
    ActivateNow(restored);
    restored->showNormal();
    QTest::qWait(100);
    for (const auto& [name, form] : windows) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->isMinimized());
    }
    if (restored != DesignForm) {
        EXPECT_TRUE(DesignForm->isMaximized()) << "it comes back maximised";
    }
    EXPECT_FALSE(PalletteForm->isMaximized());
    EXPECT_FALSE(InspectorForm->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), PalletteForm);
    EXPECT_TRUE(PalletteForm->windowHandle()->isActive());

    // The group is whole again: a window minimised on its own now goes alone.
    DesignForm->showMinimized();
    QTest::qWait(50);
    EXPECT_FALSE(ControlForm->isMinimized());
    EXPECT_FALSE(PalletteForm->isMinimized());
    DesignForm->showNormal();
    QTest::qWait(50);
    EXPECT_FALSE(ControlForm->isMinimized());
}

INSTANTIATE_TEST_SUITE_P(Startup, GroupRestoreTest,
                         ::testing::Values("ControlForm", "PalletteForm", "DesignForm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
