// What a component class shows by name: its methods (called by delayed calls,
// UI buttons and scenarios) and its fields (read and written by scenarios).
//
// A class lists them once, in `static void reflect(Reflect<Self>& r)`:
//     r.method("PasuedBtn", &ParkingController::pausePressed);
//     r.field("WinPanel", &ParkingController::winPanel);
#pragma once

#include <algorithm>
#include <any>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"

namespace blinker {

class Object;
class Component;
struct RecordInfo;

/// A scalar a scenario can read or write.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, glm::vec2, glm::vec3>;

std::string describe(const Value& value);

/// A place in the object graph reached by a name such as "GameManager.Cars[2]".
struct Node {
    enum class Kind { Missing, Scalar, Object, List, Record };
    Kind kind = Kind::Missing;
    std::string error;  ///< why it is Missing

    std::function<Value()> get;                    ///< Scalar
    std::function<std::string(const Value&)> set;  ///< Scalar; returns an error text, empty on success
    Object* object = nullptr;                      ///< Object: a GameObject or a Component, null when empty
    std::function<std::size_t()> size;             ///< List
    std::function<Node(std::size_t)> at;           ///< List
    void* record = nullptr;                        ///< Record
    const RecordInfo* recordInfo = nullptr;        ///< Record

    static Node missing(std::string why) {
        Node node;
        node.error = std::move(why);
        return node;
    }
};

struct FieldInfo {
    std::string name;
    std::string label;  ///< "Class.field", the name set-up faults use
    std::function<Node(void* self)> node;
    std::function<void(void* self, const char* label)> bindLabel;
};

/// A method that takes no argument, an integer or a float.
struct MethodInfo {
    enum class Arg { None, Int, Float };
    std::string name;
    Arg arg = Arg::None;
    std::function<void(Component&, std::int64_t, double)> call;
    std::any member;  ///< the member pointer it was registered with, as `void (Class::*)(...)`
};

struct RecordInfo {
    std::string name;
    std::deque<FieldInfo> fields;
    const FieldInfo* findField(std::string_view name) const;
};

struct ClassInfo : RecordInfo {
    std::deque<MethodInfo> methods;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;
    const MethodInfo* findMethod(std::string_view name) const;
    /// The first method registered with this member pointer (of the class's own
    /// type, as the class registers it), or null.
    template <class F>
    const MethodInfo* findMethod(F member) const requires std::is_member_function_pointer_v<F> {
        for (const MethodInfo& m : methods)
            if (const F* p = std::any_cast<F>(&m.member); p && *p == member) return &m;
        return nullptr;
    }
    /// Gives every Ref and list field of a new component its "Class.field" label.
    void bindLabels(void* self) const;
};

/// Every component class of the program, registered before main: the scenario
/// runner checks the class names of a file before its first step.
const std::vector<const ClassInfo*>& allClassInfos();
/// The first class of that name, or null.
const ClassInfo* findClassInfo(std::string_view name);
namespace detail {
bool registerClassInfo(const ClassInfo& info);
/// A delayed call (`call`: "invoke", ...) named a member pointer `className`
/// does not register; `member` is its bytes, which tell one member from another.
void reportUnregisteredMethod(const std::string& className, const char* call, const void* member, std::size_t size);
}  // namespace detail

/// A plain record (an entry of a List field) that lists its own fields.
template <class T>
concept Reflectable = requires {
    T::typeName;
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<RefList<T>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<List<T>> : std::true_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

std::string assignBool(bool& target, const Value& value);
std::string assignInt(std::int64_t& target, const Value& value);
std::string assignDouble(double& target, const Value& value);
std::string assignString(std::string& target, const Value& value);
std::string assignVec2(glm::vec2& target, const Value& value);
std::string assignVec3(glm::vec3& target, const Value& value);

template <class R>
const RecordInfo& recordInfo();

template <class Field>
Node nodeOf(Field& member) {
    using M = std::remove_cv_t<Field>;
    Node node;
    if constexpr (std::is_same_v<M, bool>) {
        node.kind = Node::Kind::Scalar;
        node.get = [&member] { return Value{member}; };
        node.set = [&member](const Value& v) { return assignBool(member, v); };
    } else if constexpr (std::is_integral_v<M>) {
        node.kind = Node::Kind::Scalar;
        node.get = [&member] { return Value{static_cast<std::int64_t>(member)}; };
        node.set = [&member](const Value& v) {
            std::int64_t wide = 0;
            std::string error = assignInt(wide, v);
            if (!error.empty()) return error;
            if (!std::in_range<M>(wide))
                return "wanted a whole number from " + std::to_string(std::numeric_limits<M>::min()) + " to " +
                       std::to_string(std::numeric_limits<M>::max()) + ", got " + describe(v);
            member = static_cast<M>(wide);
            return error;
        };
    } else if constexpr (std::is_floating_point_v<M>) {
        node.kind = Node::Kind::Scalar;
        node.get = [&member] { return Value{static_cast<double>(member)}; };
        node.set = [&member](const Value& v) {
            double wide = 0;
            std::string error = assignDouble(wide, v);
            if (!error.empty()) return error;
            if (std::isfinite(wide) && std::fabs(wide) > static_cast<double>(std::numeric_limits<M>::max()))
                return "wanted a number within the field's range, got " + describe(v);
            member = static_cast<M>(wide);
            return error;
        };
    } else if constexpr (std::is_enum_v<M>) {
        // Enumerations read and write as their number.
        using U = std::underlying_type_t<M>;
        node.kind = Node::Kind::Scalar;
        node.get = [&member] { return Value{static_cast<std::int64_t>(static_cast<U>(member))}; };
        node.set = [&member](const Value& v) {
            std::int64_t wide = 0;
            std::string error = assignInt(wide, v);
            if (!error.empty()) return error;
            if (!std::in_range<U>(wide)) return "wanted a whole number that fits the field, got " + describe(v);
            member = static_cast<M>(static_cast<U>(wide));
            return error;
        };
    } else if constexpr (std::is_same_v<M, glm::vec2>) {
        node.kind = Node::Kind::Scalar;
        node.get = [&member] { return Value{member}; };
        node.set = [&member](const Value& v) { return assignVec2(member, v); };
    } else if constexpr (std::is_same_v<M, std::string>) {
        node.kind = Node::Kind::Scalar;
        node.get = [&member] { return Value{member}; };
        node.set = [&member](const Value& v) { return assignString(member, v); };
    } else if constexpr (std::is_same_v<M, glm::vec3>) {
        node.kind = Node::Kind::Scalar;
        node.get = [&member] { return Value{member}; };
        node.set = [&member](const Value& v) { return assignVec3(member, v); };
    } else if constexpr (IsRef<M>::value) {
        node.kind = Node::Kind::Object;
        node.object = member.get();
    } else if constexpr (IsRefList<M>::value || IsList<M>::value) {
        node.kind = Node::Kind::List;
        node.size = [&member] { return member.size(); };
        // Callers check the index against size() first.
        node.at = [&member](std::size_t i) { return nodeOf(member[static_cast<std::int64_t>(i)]); };
    } else if constexpr (Reflectable<M>) {
        node.kind = Node::Kind::Record;
        node.record = &member;
        node.recordInfo = &recordInfo<M>();
    } else {
        static_assert(sizeof(M) == 0, "this field type cannot be reflected");
    }
    return node;
}

}  // namespace detail

/// Builds a RecordInfo or ClassInfo for class C.
template <class C, class Info = RecordInfo>
class Reflect {
public:
    explicit Reflect(Info& info) : info_(info) {}

    template <class M>
    Reflect& field(const char* name, M C::*member) {
        FieldInfo& f = info_.fields.emplace_back();
        f.name = name;
        f.label = info_.name + "." + name;
        f.node = [member](void* self) { return detail::nodeOf(static_cast<C*>(self)->*member); };
        if constexpr (requires(M & m, const char* label) { m.setLabel(label); })
            f.bindLabel = [member](void* self, const char* label) { (static_cast<C*>(self)->*member).setLabel(label); };
        return *this;
    }

    Reflect& method(const char* name, void (C::*fn)()) requires std::is_same_v<Info, ClassInfo> {
        add(
            name, MethodInfo::Arg::None, [fn](Component& c, std::int64_t, double) { (static_cast<C&>(c).*fn)(); }, fn);
        return *this;
    }
    Reflect& method(const char* name, void (C::*fn)(int)) requires std::is_same_v<Info, ClassInfo> {
        add(
            name, MethodInfo::Arg::Int,
            [fn](Component& c, std::int64_t i, double) {
                (static_cast<C&>(c).*fn)(static_cast<int>(std::clamp<std::int64_t>(i, INT32_MIN, INT32_MAX)));
            },
            fn);
        return *this;
    }
    Reflect& method(const char* name, void (C::*fn)(float)) requires std::is_same_v<Info, ClassInfo> {
        add(
            name, MethodInfo::Arg::Float,
            [fn](Component& c, std::int64_t, double f) {
                // Out-of-range doubles have no float; keep them at the float limits.
                if (std::isfinite(f)) f = std::clamp(f, -double(FLT_MAX), double(FLT_MAX));
                (static_cast<C&>(c).*fn)(static_cast<float>(f));
            },
            fn);
        return *this;
    }

private:
    void add(const char* name, MethodInfo::Arg arg, std::function<void(Component&, std::int64_t, double)> call,
             std::any member) {
        MethodInfo& m = info_.methods.emplace_back();
        m.name = name;
        m.arg = arg;
        m.call = std::move(call);
        m.member = std::move(member);
    }

    Info& info_;
};

namespace detail {
template <class R>
const RecordInfo& recordInfo() {
    static const RecordInfo info = [] {
        RecordInfo built;
        built.name = R::typeName;
        Reflect<R> r(built);
        R::reflect(r);
        return built;
    }();
    return info;
}
}  // namespace detail

}  // namespace blinker
