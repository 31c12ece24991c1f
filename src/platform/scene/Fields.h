#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/data/Color.h"
#include "platform/data/ValueParsing.h"
#include "platform/scene/CheckReport.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/log/QuotedText.h"

namespace herd {

class Component;
class SceneObject;
class Project;

// A set of layers: a 32-bit mask in code, a list of layer names in scene files.
struct LayerMask {
    std::uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

// The name of a stored template, checked when the scene loads.
struct TemplateRef {
    std::string name;
    bool IsSet() const { return !name.empty(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

// Name/value pairs of an enumeration as scene files spell it. A type opts in by
// providing `std::span<const EnumName> EnumNames(E)` found by argument lookup.
struct EnumName {
    const char* name;
    int value;
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Enum,
    ObjectRef,
    ComponentRef,
    ObjectRefList,
    LayerMask,
    TemplateRef,
    Custom,
};

// What a custom field's parser may consult: the project of the scene being read
// (materials are looked up by name in its assets).
struct FieldContext {
    const Project& project;
    // Lets a custom value name objects by path, read as reference fields are (from the
    // scene's roots, or a template's root); `assign` gets the object once the whole tree
    // exists, and a missing one is the usual loader error. Empty where no scene is built.
    std::function<void(const std::string& path, std::function<void(SceneObject&)> assign)> referToObject = {};
};

// Parses a custom field's value into the member; returns an error message or "".
using CustomFieldParser =
    std::function<std::string(void* member, const nlohmann::json& value, const FieldContext& context)>;

// The largest size, radius or length a field takes (FieldList::Size): as the largest
// scale of a placement.
inline constexpr double kMaxSize = 10'000.0;

// The values a number field may take: below or above them can only be a mistake.
struct NumberRange {
    double low = -1e300;
    double high = 1e300;
    bool aboveLow = false;  // low itself is out of range

    // "" when the value is in range, else what is wrong ("must be at least 0, got -3").
    std::string Problem(double value) const;
};

// One editor-set field of a component type: its scene-file name, its kind, and
// how to reach the member on a component.
struct FieldDesc {
    std::string name;
    FieldKind kind;
    std::function<void*(Component&)> member;
    std::vector<EnumName> enumNames;                     // Enum
    std::function<HandleBase(SceneObject&)> findTarget;  // ComponentRef: the first such component, or empty
    const std::type_info* targetType = nullptr;          // ComponentRef, for messages
    CustomFieldParser parse;                             // Custom
    std::string customTypeName;                          // Custom, for messages
    std::optional<NumberRange> range;                    // Int, Float, Vec2, Vec3 (each coordinate)
    std::function<SceneObject*(const Component&)> referencedObject;  // ObjectRef, ComponentRef: the target's object
    std::vector<ComponentCheck> checks;                  // scene checks of this field, reported as Type.field
    // Value kinds: copies the member from one component of the type to another, exactly
    // (a template copy takes its values this way); empty for references, which point into
    // their own tree and are re-pointed, and for values that cannot be copied.
    std::function<void(const Component& from, Component& to)> copy;
    // Value kinds: whether two components of the type hold the same value (bit for bit for
    // numbers); empty where the value type has no equality.
    std::function<bool(const Component& a, const Component& b)> same;
};

// Whether a reference, reference list or template member names something (other kinds: true).
bool FieldValueIsSet(FieldKind kind, const void* member);

// Types that scene files can hold through a parser of their own (curves,
// gradients, materials) specialise this with `static CustomFieldParser Parser()`
// and `static constexpr const char* name`.
template <class M>
struct CustomField;

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};

// std::vector claims == for any element; ask the element.
template <class M>
struct HasEquality : std::bool_constant<std::equality_comparable<M>> {};
template <class E, class A>
struct HasEquality<std::vector<E, A>> : HasEquality<E> {};

// Numbers compare by their bits (so -0 differs from 0 and a NaN equals itself), the rest by ==.
template <class M>
bool SameValue(const M& a, const M& b) {
    if constexpr (std::is_same_v<M, float> || std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> ||
                  std::is_same_v<M, Color>)
        return std::memcmp(&a, &b, sizeof(M)) == 0;
    else
        return a == b;
}

template <class T>
concept HasCustomField = requires { CustomField<T>::Parser(); };

template <class T>
concept HasEnumNames = std::is_enum_v<T> && requires(T e) { EnumNames(e); };

// The single declaration of a component type's editor-set fields:
//   static void DeclareFields(FieldList<CrowdController>& f) {
//       f.Add("initialCrowdSize", &CrowdController::initialCrowdSize); ... }
template <class T>
class FieldList {
public:
    template <class M>
    FieldList& Add(std::string name, M T::*member) {
        FieldDesc d;
        d.name = std::move(name);
        d.member = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        if constexpr (std::is_same_v<M, bool>) d.kind = FieldKind::Bool;
        else if constexpr (std::is_same_v<M, int>) d.kind = FieldKind::Int;
        else if constexpr (std::is_same_v<M, float>) d.kind = FieldKind::Float;
        else if constexpr (std::is_same_v<M, std::string>) d.kind = FieldKind::String;
        else if constexpr (std::is_same_v<M, glm::vec2>) d.kind = FieldKind::Vec2;
        else if constexpr (std::is_same_v<M, glm::vec3>) d.kind = FieldKind::Vec3;
        else if constexpr (std::is_same_v<M, Color>) d.kind = FieldKind::Color;
        else if constexpr (std::is_same_v<M, LayerMask>) d.kind = FieldKind::LayerMask;
        else if constexpr (std::is_same_v<M, TemplateRef>) d.kind = FieldKind::TemplateRef;
        else if constexpr (std::is_same_v<M, Handle<SceneObject>>) {
            d.kind = FieldKind::ObjectRef;
            d.referencedObject = [member](const Component& c) { return (static_cast<const T&>(c).*member).Get(); };
        }
        else if constexpr (std::is_same_v<M, std::vector<Handle<SceneObject>>>) d.kind = FieldKind::ObjectRefList;
        else if constexpr (IsHandle<M>::value) {
            using Target = typename IsHandle<M>::Target;
            static_assert(std::is_base_of_v<Component, Target>, "a reference field names an object or a component");
            d.kind = FieldKind::ComponentRef;
            d.findTarget = [](SceneObject& o) -> HandleBase { return FindComponentOf<Target>(o); };
            d.targetType = &typeid(Target);
            d.referencedObject = [member](const Component& c) -> SceneObject* {
                Target* t = (static_cast<const T&>(c).*member).Get();
                return t ? &t->Object() : nullptr;
            };
        } else if constexpr (HasEnumNames<M>) {
            static_assert(sizeof(M) == sizeof(int), "enumerations in scene files are 32-bit");
            d.kind = FieldKind::Enum;
            for (const EnumName& n : EnumNames(M{})) d.enumNames.push_back(n);
        } else if constexpr (HasCustomField<M>) {
            d.kind = FieldKind::Custom;
            d.parse = CustomField<M>::Parser();
            d.customTypeName = CustomField<M>::name;
        } else {
            static_assert(sizeof(M) == 0, "this member type cannot be an editor-set field");
        }
        if constexpr (!std::is_same_v<M, Handle<SceneObject>> && !std::is_same_v<M, std::vector<Handle<SceneObject>>> &&
                      !IsHandle<M>::value) {
            if constexpr (std::is_copy_assignable_v<M>)
                d.copy = [member](const Component& from, Component& to) {
                    static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
                };
            if constexpr (HasEquality<M>::value)
                d.same = [member](const Component& a, const Component& b) {
                    return SameValue(static_cast<const T&>(a).*member, static_cast<const T&>(b).*member);
                };
        }
        fields_.push_back(std::move(d));
        return *this;
    }

    // Value ranges of the field added last, refused by the loader with the usual one-line error.
    FieldList& Min(double low) { return WithRange({low, NumberRange{}.high, false}); }
    FieldList& Positive() { return WithRange({0.0, NumberRange{}.high, true}); }
    FieldList& Range(double low, double high) { return WithRange({low, high, false}); }
    FieldList& Max(double high) { return WithRange({NumberRange{}.low, high, false}); }
    // A size, radius or length (metres, or pixels on a screen): 0 to kMaxSize. Beyond it
    // a collider breaks the physics and a sprite or text fills no screen.
    FieldList& Size() { return WithRange({0.0, kMaxSize, false}); }
    FieldList& PositiveSize() { return WithRange({0.0, kMaxSize, true}); }

    // Scene checks of the field added last (a reference, reference list or template).
    FieldList& Required() { return RequireSet([](const T&) { return true; }, {}); }
    // Required while `needed(component)` holds; `because` says when ("while wallPoolSize is above 0").
    template <class P>
    FieldList& RequiredWhen(P needed, std::string because) {
        return RequireSet(std::move(needed), std::move(because));
    }
    // The referenced object sits on that layer.
    FieldList& OnLayer(std::string layer) {
        auto target = Last().referencedObject;
        return Expect([target, layer](const T& c, CheckReport& report) {
            if (SceneObject* object = target ? target(c) : nullptr) report.ExpectLayer(*object, layer);
        });
    }
    // The template the field names (when set) has a C on its root, as GetComponent finds it.
    template <class C>
    FieldList& TemplateCarries(std::string note = {}) {
        return TemplateNeeds(typeid(C), [](const SceneObject& o) { return o.GetComponent<C>() != nullptr; }, false,
                             std::move(note));
    }
    // ... on its root or below, as GetComponentInChildren finds it.
    template <class C>
    FieldList& TemplateCarriesBelow(std::string note = {}) {
        return TemplateNeeds(typeid(C), [](const SceneObject& o) { return o.GetComponentInChildren<C>(true) != nullptr; },
                             true, std::move(note));
    }
    // A free-form check of the field added last.
    template <class F>
    FieldList& Expect(F check) {
        Last().checks.push_back(Wrap(std::move(check)));
        return *this;
    }

    // A check of the whole component: what it needs of its object, children and scene.
    template <class F>
    FieldList& Check(F check) {
        checks_.push_back(Wrap(std::move(check)));
        return *this;
    }

    std::vector<FieldDesc> Take() { return std::move(fields_); }
    std::vector<ComponentCheck> TakeChecks() { return std::move(checks_); }

private:
    template <class F>
    static ComponentCheck Wrap(F check) {
        return [check = std::move(check)](const Component& c, CheckReport& report) {
            check(static_cast<const T&>(c), report);
        };
    }

    template <class P>
    FieldList& RequireSet(P needed, std::string because) {
        FieldKind kind = Last().kind;
        auto member = Last().member;
        Last().checks.push_back([=](const Component& c, CheckReport& report) {
            if (FieldValueIsSet(kind, member(const_cast<Component&>(c))) || !needed(static_cast<const T&>(c))) return;
            report.Problem(because.empty() ? "not set" : "not set (needed " + because + ")");
        });
        return *this;
    }

    FieldList& TemplateNeeds(const std::type_info& type, bool (*has)(const SceneObject&), bool below,
                             std::string note) {
        auto member = Last().member;
        const std::type_info* needed = &type;
        return Expect([=](const T& c, CheckReport& report) {
            const auto& ref = *static_cast<const TemplateRef*>(member(const_cast<T&>(c)));
            if (!ref.IsSet()) return;
            SceneObject* root = report.BuiltTemplate(ref.name);
            if (!root || has(*root)) return;
            report.Problem("template " + QuoteText(ref.name, 200) + " has no " + report.TypeName(*needed) +
                           (below ? " on its root or below" : " on its root") + (note.empty() ? "" : " (" + note + ")"));
        });
    }

    FieldList& WithRange(NumberRange range) {
        Last().range = range;
        return *this;
    }
    FieldDesc& Last() { return fields_.back(); }

    template <class C>
    static HandleBase FindComponentOf(SceneObject& o);

    std::vector<FieldDesc> fields_;
    std::vector<ComponentCheck> checks_;
};

template <class T>
template <class C>
HandleBase FieldList<T>::FindComponentOf(SceneObject& o) {
    C* c = o.GetComponent<C>();
    return c ? HandleBase(static_cast<void*>(c), c->Token()) : HandleBase();
}

}  // namespace herd
