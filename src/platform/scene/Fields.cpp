/*
 * Words the error for a number outside its range and tells whether a reference-like member names
 * something, which the Required checks declared in FieldList ask about.
 */
#include "platform/scene/Fields.h"

#include <cmath>
#include <cstdio>

#include "platform/scene/Handle.h"

namespace herd {

std::string NumberRange::Problem(double value) const {
    const bool hasHigh = high < NumberRange{}.high;
    const bool hasLow = aboveLow || low > NumberRange{}.low;
    // The comparisons are negated so that a NaN counts as too low and is refused, even where only
    // an upper limit was given.
    const bool tooLow = aboveLow ? !(value > low) : !(value >= low);
    if (!tooLow && !(hasHigh && value > high)) return {};
    std::string wanted = hasHigh && !hasLow ? "at most " + FormatNumber(high)
                         : hasHigh && aboveLow ? "above " + FormatNumber(low) + " and at most " + FormatNumber(high)
                         : hasHigh ? FormatNumber(low) + " to " + FormatNumber(high)
                         : aboveLow ? "above " + FormatNumber(low)
                                    : "at least " + FormatNumber(low);
    return "must be " + wanted + ", got " + FormatNumber(value);
}

bool FieldValueIsSet(FieldKind kind, const void* member) {
    switch (kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: return static_cast<const HandleBase*>(member)->IsAlive();
        // A list counts as set once it has an entry; whether the targets are alive is not asked
        // here, unlike for the single references above.
        case FieldKind::ObjectRefList: return !static_cast<const std::vector<Handle<SceneObject>>*>(member)->empty();
        case FieldKind::TemplateRef: return static_cast<const TemplateRef*>(member)->IsSet();
        default: return true;
    }
}

}  // namespace herd
