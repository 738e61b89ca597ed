#include "IFEng.h"

#include "SameText.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>
#include <utility>

namespace {

// Parses the whole of text as an unsigned number in the given base. Rejects an
// empty text, any sign (from_chars takes no "+", and no "-" for unsigned types),
// anything after the digits and values beyond 32 bits.
bool ParseUnsigned32(std::string_view text, int base, std::uint32_t& out) {
    if (text.empty()) {
        return false;
    }
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, base);
    return ec == std::errc{} && ptr == end;
}

} // namespace

// --- RvProperty ------------------------------------------------------------

RvProperty::RvProperty(std::uint8_t kind, std::string_view name, std::string_view value,
                       bool visible, bool editable)
    : FKind(kind), FName(name.substr(0, MaxNameLength)), FValue(value), FVisible(visible),
      FEditable(editable) {}

std::int32_t RvProperty::GetValueAsInteger() const {
    std::string_view text = FValue;
    // Only the space character is skipped; a tab makes the text invalid.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return 0;
    }
    text.remove_prefix(first);

    std::uint32_t magnitude = 0;
    if (text.front() == '$') {
        if (!ParseUnsigned32(text.substr(1), 16, magnitude)) {
            return 0;
        }
        // The hex digits are the 32-bit pattern: $FFFFFFFF is -1.
        return static_cast<std::int32_t>(magnitude);
    }

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!ParseUnsigned32(text, 10, magnitude)) {
        return 0;
    }
    constexpr auto maxPositive =
        static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    if (negative) {
        if (magnitude > maxPositive + 1u) {
            return 0;
        }
        // Computed in 64 bits so that -2147483648 needs no overflowing negation.
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    }
    return magnitude > maxPositive ? 0 : static_cast<std::int32_t>(magnitude);
}

std::unique_ptr<RvProperty> RvProperty::Clone() const {
    return std::make_unique<RvProperty>(FKind, FName, FValue, FVisible, FEditable);
}

// --- RvPropertyList --------------------------------------------------------

void RvPropertyList::AddObject(std::string_view name, RvProperty* object) {
    FEntries.push_back(Entry{std::string(name), object});
}

std::int32_t RvPropertyList::Count() const {
    return static_cast<std::int32_t>(FEntries.size());
}

RvProperty* RvPropertyList::Objects(std::int32_t index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return FEntries[static_cast<std::size_t>(index)].object;
}

std::int32_t RvPropertyList::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        if (SameTextLocale(FEntries[i].name, name)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// --- RvElement -------------------------------------------------------------

RvElement::RvElement() = default;

RvElement::~RvElement() = default;

std::string RvElement::GetCommandName(std::int32_t /*index*/) const {
    return {};
}

void RvElement::ExecuteCommand(std::int32_t /*index*/) {}

RvProperty* RvElement::GetProperty(std::int32_t index) const {
    return FProperties.Objects(index);
}

bool RvElement::SetPropertyValue(std::int32_t index, std::string_view value) {
    RvProperty* property = FProperties.Objects(index);
    if (property == nullptr) {
        return false;
    }
    property->FValue = value;
    return true;
}

std::unique_ptr<RvElement> RvElement::Clone() const {
    auto copy = std::make_unique<RvElement>();
    CopyPropertiesTo(*copy);
    return copy;
}

void RvElement::AddProperty(std::unique_ptr<RvProperty> property) {
    if (!property) {
        return;
    }
    FProperties.AddObject(property->GetName(), property.get());
    FOwned.push_back(std::move(property));
}

std::int32_t RvElement::PropertyCount() const {
    return FProperties.Count();
}

RvProperty* RvElement::FindProperty(std::string_view name) const {
    const std::int32_t index = FProperties.IndexOf(name);
    return index < 0 ? nullptr : GetProperty(index);
}

bool RvElement::SetPropertyByName(std::string_view name, std::string_view value) {
    const std::int32_t index = FProperties.IndexOf(name);
    return index < 0 ? false : SetPropertyValue(index, value);
}

void RvElement::CopyPropertiesTo(RvElement& target) const {
    // The count is read again on every step and each property is taken through
    // the virtual GetProperty, so a subclass that overrides it is copied as it
    // presents itself. A null answer has nothing to copy and is passed over.
    for (std::int32_t i = 0; i < PropertyCount(); ++i) {
        if (const RvProperty* property = GetProperty(i)) {
            target.AddProperty(property->Clone());
        }
    }
}

// --- RvElementTest ---------------------------------------------------------

std::string RvElementTest::GetCommandName(std::int32_t index) const {
    static constexpr std::array<std::string_view, 4> names = {"Execute", "Edit", "Translate",
                                                              "Randomize"};
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) {
        return {};
    }
    return std::string(names[static_cast<std::size_t>(index)]);
}

std::unique_ptr<RvElement> RvElementTest::Clone() const {
    auto copy = std::make_unique<RvElementTest>();
    CopyPropertiesTo(*copy);
    return copy;
}

// --- Builders --------------------------------------------------------------

RvElementBuilder::~RvElementBuilder() = default;

namespace {

constexpr std::uint8_t KindInteger = 1;
constexpr std::uint8_t KindText = 3;

struct CatalogueEntry {
    std::string_view page;
    std::string_view sheet;
    std::string_view name;
    std::string_view width;
    std::string_view height;
    bool withParams; // Add alone has param1 and param2
};

constexpr std::array<CatalogueEntry, 5> Catalogue = {{
    {"Function", "Simple", "Add", "50", "50", true},
    {"Function", "Simple", "Sub", "50", "50", false},
    {"Function", "Complex", "Mul", "50", "50", false},
    {"Pipes", "Standard", "Pipe", "35", "50", false},
    {"Views", "Standard", "View", "60", "60", false},
}};

RvElement* MakeCatalogueElement(const CatalogueEntry& entry) {
    auto element = std::make_unique<RvElementTest>();
    element->AddProperty(std::make_unique<RvProperty>(KindText, "page", entry.page, false, false));
    element->AddProperty(
        std::make_unique<RvProperty>(KindText, "sheet", entry.sheet, false, false));
    element->AddProperty(std::make_unique<RvProperty>(KindText, "name", entry.name, true, false));
    element->AddProperty(std::make_unique<RvProperty>(KindText, "image", "", false, false));
    element->AddProperty(
        std::make_unique<RvProperty>(KindInteger, "width", entry.width, false, false));
    element->AddProperty(
        std::make_unique<RvProperty>(KindInteger, "height", entry.height, false, false));
    if (entry.withParams) {
        element->AddProperty(std::make_unique<RvProperty>(KindInteger, "param1", "1", true, true));
        element->AddProperty(std::make_unique<RvProperty>(KindInteger, "param2", "2", true, true));
    }
    // The builder only refers to it; whoever walks the builder takes ownership.
    return element.release();
}

} // namespace

void RvElementBuilderTest::Build() {
    // A second Build would replace the references; the earlier elements stay with
    // whoever took them. The program builds once per builder.
    FElem1 = MakeCatalogueElement(Catalogue[0]);
    FElem2 = MakeCatalogueElement(Catalogue[1]);
    FElem3 = MakeCatalogueElement(Catalogue[2]);
    FElem4 = MakeCatalogueElement(Catalogue[3]);
    FElem5 = MakeCatalogueElement(Catalogue[4]);
}

void RvElementBuilderTest::Finish() {}

RvElement* RvElementBuilderTest::First() {
    FCursor = 1;
    return FElem1;
}

RvElement* RvElementBuilderTest::Next() {
    RvElement* result = nullptr;
    switch (FCursor) {
    case 1:
        result = FElem2;
        break;
    case 2:
        result = FElem3;
        break;
    case 3:
        result = FElem4;
        break;
    case 4:
        result = FElem5;
        break;
    default:
        break;
    }
    // The cursor has no overflow check; stepping in unsigned arithmetic makes it
    // wrap from the largest value to the smallest instead of being undefined.
    FCursor = static_cast<std::int32_t>(static_cast<std::uint32_t>(FCursor) + 1u);
    return result;
}
