#pragma once
// The palette and the design window as start-up makes them, and test
// elements whose commands are recorded.

#include "design/DsgnForm.h"
#include "design/RvComp.h"
#include "engine/IFEng.h"
#include "palette/PalForm.h"
#include "toolkit/Application.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What the clones of one test element share: its commands and what ran.
struct CommandLog {
    int commandCount = 4; // the first four are the catalogue's names
    std::vector<int> executed;
};

class RecordingElement : public RvElementTest {
public:
    explicit RecordingElement(std::shared_ptr<CommandLog> log) : FLog(std::move(log)) {}
    std::string GetCommandName(std::int32_t index) const override {
        if (index < 0 || index >= FLog->commandCount)
            return {};
        return index < 4 ? RvElementTest::GetCommandName(index) : "Command" + std::to_string(index);
    }
    void ExecuteCommand(std::int32_t index) override { FLog->executed.push_back(index); }
    std::unique_ptr<RvElement> Clone() const override {
        auto copy = std::make_unique<RecordingElement>(FLog);
        CopyPropertiesTo(*copy);
        return copy;
    }

private:
    std::shared_ptr<CommandLog> FLog;
};

class DesignFixture : public testing::Test {
protected:
    void SetUp() override {
        RvCompInitialize();
        Application->CreateForm(PalletteForm);
        Application->CreateForm(DesignForm);
        PalletteForm->Show();
        DesignForm->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(DesignForm));
    }
    void TearDown() override { Application->DestroyForms(); }

    // The palette button of the catalogue element with that "name".
    static RvBtnElement* Button(const std::string& name) {
        for (RvBtnElement* button : PalletteForm->findChildren<RvBtnElement*>())
            if (const RvProperty* property = button->GetElement()->FindProperty("name"))
                if (property->GetValue() == name)
                    return button;
        ADD_FAILURE() << "no palette button " << name;
        return nullptr;
    }
    static void Choose(RvBtnElement* button) { PalletteForm->OnAnyButtonClick(button); }
    static void Choose(const std::string& name) { Choose(Button(name)); }

    // A palette button for a test element; nullopt leaves a property out.
    static RvBtnElement*
    TestButton(std::optional<std::string> name, std::optional<std::string> width,
               std::optional<std::string> height,
               std::shared_ptr<CommandLog> log = std::make_shared<CommandLog>()) {
        auto element = std::make_unique<RecordingElement>(std::move(log));
        auto add = [&](const char* property, const std::optional<std::string>& value) {
            if (value)
                element->AddProperty(
                    std::make_unique<RvProperty>(3, property, *value, true, false));
        };
        add("name", name);
        add("width", width);
        add("height", height);
        return new RvBtnElement(PalletteForm, element.release());
    }

    static std::vector<RvComponent*> Placed() {
        const QList<RvComponent*> placed = DesignForm->Surface()->findChildren<RvComponent*>();
        return {placed.begin(), placed.end()};
    }

    // A click of the real pointer at a point of the design window's visible
    // client area: Qt finds the widget under it, as for the user.
    static void ClickWindow(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(DesignForm->windowHandle(), button, {}, at);
    }
    // Places an element at a point of the design window's client area, scrolled
    // or not, and returns it.
    static RvComponent* PlaceAt(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        const auto before = Placed().size();
        ClickWindow(at, button);
        const auto placed = Placed();
        if (placed.size() != before + 1) {
            ADD_FAILURE() << "nothing placed at " << at.x() << "," << at.y();
            return nullptr;
        }
        for (RvComponent* element : placed)
            if (element->pos() == at)
                return element;
        ADD_FAILURE() << "the element does not stand at the press point";
        return nullptr;
    }

    // What the design window shows on screen once pending repaints are done.
    static QImage OnScreen() {
        QTest::qWait(20);
        QApplication::processEvents();
        return DesignForm->windowHandle()->screen()->grabWindow(DesignForm->winId()).toImage();
    }

    static QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
};

inline void PrintTo(const QPoint& point, std::ostream* os) {
    *os << "(" << point.x() << ", " << point.y() << ")";
}

constexpr QRgb Black = 0x000000;
constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Silver = 0xC0C0C0;
constexpr QRgb Teal = 0x008080;
