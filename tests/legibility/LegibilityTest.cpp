// What the four windows show of their captions at the stored sizes, with
// whatever fonts stand in for the stored names: the page selector's entries
// whole in its edit field, every tab's caption inside its tab. Run with this
// machine's fonts and with only the fonts the package depends on
// (fonts/package-fonts.conf).

#include "app/Startup.h"
#include "toolkit/Application.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Form.h"
#include "toolkit/PageControl.h"

#include "support/TextInk.h"

#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct LegibilityTest : ::testing::Test {
    LegibilityTest() {
        StartUp(*Application);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Application->Forms().back()));
    }
    ~LegibilityTest() override { Application->DestroyForms(); }

    // The controls of a kind on every window, by window caption.
    template <typename Control>
    static std::map<std::string, std::vector<Control*>> OnEveryWindow() {
        std::map<std::string, std::vector<Control*>> found;
        for (TForm* form : Application->Forms())
            for (Control* control : form->findChildren<Control*>())
                found[form->windowTitle().toStdString()].push_back(control);
        return found;
    }
};

std::vector<std::string> Texts(const TComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i)
        texts.push_back(box->itemText(i).toStdString());
    return texts;
}

std::vector<std::string> Captions(const TPageControl* pages) {
    std::vector<std::string> captions;
    for (int i = 0; i < pages->count(); ++i)
        captions.push_back(pages->tabText(i).toStdString());
    return captions;
}

TEST_F(LegibilityTest, PickOnlyBoxesShowEveryEntryWhole) {
    std::map<std::string, std::vector<std::vector<std::string>>> checked;
    for (const auto& [window, boxes] : OnEveryWindow<TComboBox>())
        for (TComboBox* box : boxes) {
            if (box->Style() != TComboBox::csDropDownList)
                continue;
            SCOPED_TRACE(window + ": " + box->objectName().toStdString());
            checked[window].push_back(Texts(box));
            ExpectEntriesWhole(box);
        }
    // Only the palette has one: the page selector.
    const std::map<std::string, std::vector<std::vector<std::string>>> expected = {
        {"Torvane - Pallette", {{"Function", "Pipes", "Views"}}}};
    EXPECT_EQ(checked, expected);
}

TEST_F(LegibilityTest, EveryTabCaptionStaysInsideItsTab) {
    std::map<std::string, std::vector<std::vector<std::string>>> checked;
    for (const auto& [window, controls] : OnEveryWindow<TPageControl>())
        for (TPageControl* pages : controls) {
            SCOPED_TRACE(window + ": " + pages->objectName().toStdString());
            checked[window].push_back(Captions(pages));
            ExpectCaptionsInsideTabs(pages);
        }
    // The palette's prototype (beneath the others), a page control for each
    // page, and the inspector's pages; the control window has none.
    const std::map<std::string, std::vector<std::vector<std::string>>> expected = {
        {"Torvane - Pallette", {{"XXXXX"}, {"Simple", "Complex"}, {"Standard"}, {"Standard"}}},
        {"Object Inspector", {{"Properties", "Input", "Output"}}}};
    EXPECT_EQ(checked, expected);
}

} // namespace
