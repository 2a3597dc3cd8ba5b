/*
 * Keeps the program-wide list of component classes, finds classes, fields and methods by name, and
 * moves loosely typed values into C++ variables. Each assign function either stores the value and
 * returns an empty string, or leaves its target untouched and returns an error text that quotes
 * the value through describe. The report functions turn wiring mistakes into set-up faults for the
 * log, with a key built from the label, index or member bytes concerned.
 */
#include "platform/core/Reflect.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"

namespace blinker {

namespace {
// The list is a function-local static, so it is built on first use. That lets static initialisers
// in other source files register classes before main, whatever order they run in.
std::vector<const ClassInfo*>& classRegistry() {
    static std::vector<const ClassInfo*> classes;
    return classes;
}
}  // namespace

const std::vector<const ClassInfo*>& allClassInfos() { return classRegistry(); }

const ClassInfo* findClassInfo(std::string_view name) {
    for (const ClassInfo* info : classRegistry())
        if (info->name == name) return info;
    return nullptr;
}

bool detail::registerClassInfo(const ClassInfo& info) {
    // Only the address is kept, so the ClassInfo must outlive every lookup. Duplicate names are
    // not rejected; findClassInfo returns whichever was registered first.
    classRegistry().push_back(&info);
    return true;
}

std::string describe(const Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            char buffer[64];
            // Nine significant digits tell any two floats apart, so 0.1f widened to double shows
            // as 0.100000001. A double may lose digits: 1234567890.5 shows as 1.23456789e+09.
            std::snprintf(buffer, sizeof buffer, "%.9g", d);
            return buffer;
        }
        // The quotes keep the text "1" distinct from the number 1 in error messages; quotes inside
        // the text are not escaped.
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        // Appended piece by piece: GCC 12 warns (-Wrestrict) on "[" + a temporary.
        std::string operator()(const glm::vec2& v) const {
            std::string out = "[";
            out.append((*this)(double(v.x))).append(", ").append((*this)(double(v.y))).append("]");
            return out;
        }
        std::string operator()(const glm::vec3& v) const {
            std::string out = "[";
            out.append((*this)(double(v.x))).append(", ").append((*this)(double(v.y))).append(", ");
            out.append((*this)(double(v.z))).append("]");
            return out;
        }
    };
    return std::visit(Visitor{}, value);
}

const FieldInfo* RecordInfo::findField(std::string_view name) const {
    for (const FieldInfo& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::findMethod(std::string_view name) const {
    for (const MethodInfo& m : methods)
        if (m.name == name) return &m;
    return nullptr;
}

void ClassInfo::bindLabels(void* self) const {
    // Fields whose type has no setLabel carry an empty bindLabel and are skipped. The pointer
    // passed on belongs to the FieldInfo, so it is good only while this ClassInfo lives and the
    // label is unchanged.
    for (const FieldInfo& f : fields)
        if (f.bindLabel) f.bindLabel(self, f.label.c_str());
}

namespace detail {

std::string assignBool(bool& target, const Value& value) {
    if (auto* b = std::get_if<bool>(&value)) {
        target = *b;
        return {};
    }
    return "wanted true or false, got " + describe(value);
}

// A double is taken when it is whole: 3.0 stores 3, while 3.5 casts to 3, compares unequal and is
// refused. The upper bound is strict because the largest int64 has no exact double; the nearest is
// 2^63, which would overflow the cast. Narrower field types are range-checked afterwards in
// nodeOf.
std::string assignInt(std::int64_t& target, const Value& value) {
    if (auto* i = std::get_if<std::int64_t>(&value)) {
        target = *i;
        return {};
    }
    // Only a finite double inside int64's range may be cast; then it must be whole.
    if (auto* d = std::get_if<double>(&value); d && std::isfinite(*d) && *d >= -9223372036854775808.0 &&
                                               *d < 9223372036854775808.0 &&
                                               *d == static_cast<double>(static_cast<std::int64_t>(*d))) {
        target = static_cast<std::int64_t>(*d);
        return {};
    }
    return "wanted a whole number, got " + describe(value);
}

std::string assignDouble(double& target, const Value& value) {
    if (auto* d = std::get_if<double>(&value)) {
        target = *d;
        return {};
    }
    if (auto* i = std::get_if<std::int64_t>(&value)) {
        // Integers beyond 2^53 may round to a neighbouring double here.
        target = static_cast<double>(*i);
        return {};
    }
    return "wanted a number, got " + describe(value);
}

std::string assignString(std::string& target, const Value& value) {
    if (auto* s = std::get_if<std::string>(&value)) {
        target = *s;
        return {};
    }
    return "wanted a text, got " + describe(value);
}

std::string assignVec2(glm::vec2& target, const Value& value) {
    if (auto* v = std::get_if<glm::vec2>(&value)) {
        target = *v;
        return {};
    }
    return "wanted [u, v], got " + describe(value);
}

std::string assignVec3(glm::vec3& target, const Value& value) {
    if (auto* v = std::get_if<glm::vec3>(&value)) {
        target = *v;
        return {};
    }
    return "wanted [x, y, z], got " + describe(value);
}

void reportEmptyRef(const char* label, bool wasSet) {
    const std::string name = label ? label : "an unnamed reference";
    // The suffix gives a reference that was never set and one whose object has gone different
    // keys, such as "Door.hinge|empty" and "Door.hinge|gone".
    Log::get().setupFault(name + (wasSet ? "|gone" : "|empty"),
                          name + (wasSet ? " refers to an object that no longer exists" : " is empty"));
}

void reportBadIndex(const char* label, std::int64_t index, std::size_t size) {
    const std::string name = label ? label : "an unnamed list";
    Log::get().setupFault(name + "[" + std::to_string(index) + "]",
                          name + "[" + std::to_string(index) + "] is past the end of the list (" +
                              std::to_string(size) + (size == 1 ? " item)" : " items)"));
}

// A member pointer has no printable form, so its raw bytes go into the key as two hex digits each:
// 0x4f adds "4", then "f". Two unregistered methods of one class therefore get separate keys,
// while the message itself names only the class and the call.
void reportUnregisteredMethod(const std::string& className, const char* call, const void* member, std::size_t size) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string key = className + "." + call + ".";
    const auto* bytes = static_cast<const unsigned char*>(member);
    for (std::size_t i = 0; i < size; ++i) {
        key += Digits[bytes[i] >> 4];
        key += Digits[bytes[i] & 15];
    }
    // The view makes the comparisons below test characters; comparing the bare pointers would test
    // addresses.
    const std::string_view what = call;
    const char* outcome = what == "invoke"         ? "nothing is scheduled"
                          : what == "cancelInvoke" ? "nothing is cancelled"
                                                   : "it is taken as not waiting";
    Log::get().setupFault(
        key, className + "." + call + " was given a method that " + className + " does not register; " + outcome);
}

}  // namespace detail
}  // namespace blinker
