#pragma once

// Element engine: properties, elements, element builders and the built-in
// catalogue. Standard library only; raises nothing and catches nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One named value of an element. Kind, name and flags are fixed at construction;
// only the owning element changes the value.
class RvProperty {
public:
    // Longest name a property keeps; longer names are cut to this many bytes.
    static constexpr std::size_t MaxNameLength = 31;

    RvProperty(std::uint8_t kind, std::string_view name, std::string_view value, bool visible,
               bool editable);

    std::uint8_t GetKind() const { return FKind; }
    std::string GetName() const { return FName; }
    const std::string& GetValue() const { return FValue; }
    bool IsVisible() const { return FVisible; }
    bool IsEditable() const { return FEditable; }

    // The value read as a whole number: leading spaces, then either an optional
    // sign and decimal digits within the signed 32-bit range, or "$" and up to
    // FFFFFFFF in hex taken as a 32-bit pattern; nothing may follow. 0 otherwise.
    std::int32_t GetValueAsInteger() const;

    std::unique_ptr<RvProperty> Clone() const;

private:
    friend class RvElement; // the only writer of FValue

    std::uint8_t FKind;
    std::string FName;
    std::string FValue;
    bool FVisible;
    bool FEditable;
};

// An element's ordered (name, property) entries. Never sorted, names may repeat,
// and the entries do not own their properties.
class RvPropertyList {
public:
    void AddObject(std::string_view name, RvProperty* object);
    std::int32_t Count() const;
    // nullptr outside 0..Count()-1.
    RvProperty* Objects(std::int32_t index) const;
    // Position of the first entry whose name equals name by SameTextLocale; -1 if none.
    std::int32_t IndexOf(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        RvProperty* object;
    };
    std::vector<Entry> FEntries;
};

// An element: owns an ordered list of properties, answers command names and
// copies itself with Clone.
class RvElement {
public:
    RvElement();
    virtual ~RvElement();
    RvElement(const RvElement&) = delete;
    RvElement& operator=(const RvElement&) = delete;

    // Empty for every index: a plain element has no commands.
    virtual std::string GetCommandName(std::int32_t index) const;
    // Commands carry no action in this version.
    virtual void ExecuteCommand(std::int32_t index);
    // nullptr outside 0..PropertyCount()-1; the element stays the owner.
    virtual RvProperty* GetProperty(std::int32_t index) const;
    // Replaces the value at index (the editable flag is not consulted); false and
    // no change outside 0..PropertyCount()-1.
    virtual bool SetPropertyValue(std::int32_t index, std::string_view value);
    // A new RvElement holding copies of all properties.
    virtual std::unique_ptr<RvElement> Clone() const;

    // Appends under the property's name, also when that name is already there.
    // The element takes ownership; a null property is ignored.
    void AddProperty(std::unique_ptr<RvProperty> property);
    std::int32_t PropertyCount() const;
    // First property in list order whose name matches ignoring case (locale rule).
    RvProperty* FindProperty(std::string_view name) const;
    bool SetPropertyByName(std::string_view name, std::string_view value);

protected:
    // Appends to target a copy of every property, read through GetProperty.
    void CopyPropertiesTo(RvElement& target) const;

private:
    RvPropertyList FProperties;
    std::vector<std::unique_ptr<RvProperty>> FOwned;
};

// The element class of the built-in catalogue: four commands.
class RvElementTest : public RvElement {
public:
    // "Execute", "Edit", "Translate", "Randomize" for 0..3; empty otherwise.
    std::string GetCommandName(std::int32_t index) const override;
    // A new RvElementTest holding copies of all properties.
    std::unique_ptr<RvElement> Clone() const override;
};

// Source of the element types the palette offers: Build, then First and Next
// until null, then Finish.
class RvElementBuilder {
public:
    virtual ~RvElementBuilder();
    virtual void Build() = 0;
    virtual void Finish() = 0;
    // The caller takes ownership of each element it receives; a second walk
    // hands out the same objects again.
    virtual RvElement* First() = 0;
    virtual RvElement* Next() = 0;
};

// The built-in catalogue: Add, Sub, Mul, Pipe and View. The builder refers to
// its elements without owning them: destroying it leaves them alive.
class RvElementBuilderTest : public RvElementBuilder {
public:
    void Build() override;
    void Finish() override;
    RvElement* First() override;
    RvElement* Next() override;

private:
    std::int32_t FCursor = 0;
    RvElement* FElem1 = nullptr;
    RvElement* FElem2 = nullptr;
    RvElement* FElem3 = nullptr;
    RvElement* FElem4 = nullptr;
    RvElement* FElem5 = nullptr;
};
