#pragma once
// The types asset files may name: components with their fields and operations,
// plain records nested in fields, enums by their names, and custom value kinds
// that other modules add (sprites, audio clips, tweens …).
//
//   registry.add<ItemDrag>("ItemDrag")
//       .base<Draggable>()                     // fields and ops of a registered base
//       .field("levelType", &ItemDrag::levelType)
//       .ref("tick", &ItemDrag::tick)          // engine::Ref<…> or a list of them
//       .callbacks("winAction", &ItemDrag::winAction)
//       .property("size", &ItemDrag::setSize)  // through a setter
//       .op("Play", &ItemDrag::Play);          // callable from callback lists
//
// Register everything at start-up, before the first load: loads read the
// registry from worker threads without a lock.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"

namespace engine {

class Assets;
class Component;
class ComponentRegistry;
class GameObject;

using Json = nlohmann::json;

// Bad data in an asset file; what() reads "<file>: <field path>: <problem>".
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

// The objects and components one built copy made, by their place in the file.
struct BuildContext {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
};

// What an id of the file names.
struct IdTarget {
    bool isComponent = false;
    int object = -1;     // object node (for a component: its owner)
    int component = -1;  // component index in the file, for a component
    std::string where;   // field path of the declaration
};

// The ids of one file and the component types of each object, for references.
struct IdTable {
    std::map<std::string, IdTarget, std::less<>> ids;
    // Per object node: (component type name, component index) in order.
    std::vector<std::vector<std::pair<std::string, int>>> objectComponents;
    // Type name of each component, by component index.
    std::vector<std::string> componentTypes;
};

}  // namespace detail

// Where a value is being read (file and field path), for parsers and their errors.
class FieldContext {
public:
    FieldContext(std::string file, const ComponentRegistry& registry, Assets* assets = nullptr);

    // The file as shown in messages.
    const std::string& file() const { return file_; }
    // Field path such as objects[0].components[1].delayWin.
    const std::string& path() const { return path_; }
    // Throws AssetError "<file>: <path>: <message>".
    [[noreturn]] void fail(std::string_view message) const;

    // Steps into a member or an element until the scope ends.
    class Scope {
    public:
        ~Scope() { ctx_.path_.resize(size_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class FieldContext;
        Scope(FieldContext& ctx, std::size_t size) : ctx_(ctx), size_(size) {}
        FieldContext& ctx_;
        std::size_t size_;
    };
    [[nodiscard]] Scope member(std::string_view name);
    [[nodiscard]] Scope element(std::size_t index);

    const ComponentRegistry& registry() const { return registry_; }
    // The asset service reading the file, for loading what a value names; may be null.
    Assets* assets() const { return assets_; }

    // Asset reader use: the ids of the file being read.
    const detail::IdTable* ids() const { return ids_; }
    void setIds(const detail::IdTable* ids) { ids_ = ids; }
    void setPath(std::string path) { path_ = std::move(path); }

private:
    std::string file_;
    std::string path_;
    const ComponentRegistry& registry_;
    Assets* assets_;
    const detail::IdTable* ids_ = nullptr;
};

// Readers of the basic value kinds, for custom parsers too. Each fails with the
// context's file and path on a value of the wrong kind.
namespace field {
// "boolean", "number", "string", "array", "object" or "null".
const char* kindName(const Json& value);
bool readBool(const Json& value, FieldContext& ctx);
std::int64_t readInteger(const Json& value, FieldContext& ctx, std::int64_t min, std::int64_t max);
double readNumber(const Json& value, FieldContext& ctx);
std::string readString(const Json& value, FieldContext& ctx);
// [x, y]
Vec2 readVec2(const Json& value, FieldContext& ctx);
// [x, y] or [x, y, z]; z defaults to `z`.
Vec3 readVec3(const Json& value, FieldContext& ctx, float z = 0);
// [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
Color readColor(const Json& value, FieldContext& ctx);
// Parses a whole JSON document (comments allowed, nesting bounded by
// kMaxJsonDepth); throws AssetError "<file>: invalid JSON at line L, column C: …".
Json parseDocument(std::string_view text, const std::string& file);
// Fails unless `value` is an object; then fails on any member not in `allowed`.
void requireMembers(const Json& value, FieldContext& ctx,
                    std::initializer_list<std::string_view> allowed);
}  // namespace field

namespace detail {

// Applies one compiled field to its owner (a Component* or a record's address).
using Setter = std::function<void(void* owner, BuildContext&)>;
using FieldCompiler = std::function<Setter(const Json&, FieldContext&)>;
template <class V>
using Assign = std::function<void(V&, BuildContext&)>;

struct FieldInfo {
    std::string name;
    FieldCompiler compile;
};

enum class ArgKind { None, Bool, Int, Float, String };
const char* argKindName(ArgKind kind);

struct OpInfo {
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const CallValue&)> call;
};
struct ObjectOpInfo {
    ArgKind arg = ArgKind::None;
    std::function<void(GameObject&, const CallValue&)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> factory;
    std::optional<std::type_index> cppType;
    std::optional<std::type_index> base;
    // Throws a null T*: a handler for C* catches it exactly when T derives from C,
    // which tests a type against a field's target type without making one.
    void (*throwPointer)() = nullptr;
    std::vector<FieldInfo> fields;
    std::map<std::string, OpInfo, std::less<>> ops;
    // Checks of the component as written, run once its fields are read.
    std::vector<std::function<void(const Json& body, FieldContext& ctx)>> checks;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> values;
};

using CustomParser = std::function<void(const Json&, FieldContext&, void* out)>;

template <class T>
[[noreturn]] void throwNull() {
    throw static_cast<T*>(nullptr);
}

template <class P>
constexpr ArgKind argKindOf() {
    using D = std::decay_t<P>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else
        static_assert(sizeof(D) == 0, "call arguments are bool, int, float or std::string");
}

std::string demangle(const std::type_info& type);

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class V>
struct ElementOf {
    using type = void;
};
template <class E, class A>
struct ElementOf<std::vector<E, A>> {
    using type = E;
};
template <class... P>
struct FirstOf {
    using type = void;
};
template <class P>
struct FirstOf<P> {
    using type = P;
};
template <class V>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<Ref<X>> : std::true_type {
    using Target = X;
};
template <class V>
struct IsCallbacks : std::false_type {};
template <class... A>
struct IsCallbacks<BasicCallbackList<A...>> : std::true_type {};

// Values read once and copied into every built copy.
template <class V>
constexpr bool kBuiltinPlain =
    std::is_arithmetic_v<V> || std::is_enum_v<V> || std::is_same_v<V, std::string> ||
    std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> || std::is_same_v<V, Color>;

// --- non-template parts of the readers (registry.cpp)
std::int64_t readEnum(const Json& value, FieldContext& ctx, std::type_index type);
// Resolves {"ref": "id"} (or null: -1). For an object target the object node
// index; for a component target the component index, picking the first
// component on a named object that `accepts`.
int resolveRef(const Json& value, FieldContext& ctx, bool wantObject,
               const std::function<bool(const std::string&)>& accepts, const std::string& wantName);
struct CompiledCall {
    bool onComponent = false;
    int index = -1;
    std::string label;
    CallValue arg;
    bool dynamic = false;  // takes the invoke's argument
    std::function<void(Component&, const CallValue&)> componentCall;
    std::function<void(GameObject&, const CallValue&)> objectCall;
};
std::vector<CompiledCall> compileCalls(const Json& value, FieldContext& ctx, ArgKind dynamicKind);
Component* componentAt(BuildContext& b, int index);
GameObject* objectAt(BuildContext& b, int index);
std::vector<Setter> compileMembers(const std::vector<FieldInfo>& fields,
                                   const std::string& typeName, const Json& value,
                                   FieldContext& ctx);
std::string cppTypeName(const ComponentRegistry& registry, std::type_index type);

template <class V>
V readPlain(const Json& j, FieldContext& ctx) {
    if constexpr (std::is_same_v<V, bool>) {
        return field::readBool(j, ctx);
    } else if constexpr (std::is_integral_v<V>) {
        constexpr auto lo = static_cast<std::int64_t>(std::numeric_limits<V>::min());
        constexpr std::int64_t hi = (std::is_unsigned_v<V> && sizeof(V) >= sizeof(std::int64_t))
                                        ? std::numeric_limits<std::int64_t>::max()
                                        : static_cast<std::int64_t>(std::numeric_limits<V>::max());
        return static_cast<V>(field::readInteger(j, ctx, lo, hi));
    } else if constexpr (std::is_floating_point_v<V>) {
        return static_cast<V>(field::readNumber(j, ctx));
    } else if constexpr (std::is_enum_v<V>) {
        return static_cast<V>(readEnum(j, ctx, typeid(V)));
    } else if constexpr (std::is_same_v<V, std::string>) {
        return field::readString(j, ctx);
    } else if constexpr (std::is_same_v<V, Vec2>) {
        return field::readVec2(j, ctx);
    } else if constexpr (std::is_same_v<V, Vec3>) {
        return field::readVec3(j, ctx);
    } else {
        static_assert(std::is_same_v<V, Color>);
        return field::readColor(j, ctx);
    }
}

template <class V>
Assign<V> constant(V value) {
    return [value = std::move(value)](V& out, BuildContext&) { out = value; };
}

template <class X>
Assign<Ref<X>> compileRef(const Json& j, FieldContext& ctx);
template <class L>
Assign<L> compileCallbacks(const Json& j, FieldContext& ctx);
// Records and custom kinds, known only at run time.
template <class V>
Assign<V> compileRegistered(const Json& j, FieldContext& ctx);

// Compiles the JSON value of a field of C++ type V into what sets it on a copy.
template <class V>
Assign<V> compileValue(const Json& j, FieldContext& ctx) {
    if constexpr (IsRef<V>::value) {
        return compileRef<typename IsRef<V>::Target>(j, ctx);
    } else if constexpr (IsCallbacks<V>::value) {
        return compileCallbacks<V>(j, ctx);
    } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::Element;
        if (!j.is_array()) ctx.fail(std::string("expected array, got ") + field::kindName(j));
        if constexpr (kBuiltinPlain<E>) {
            V values;
            values.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                auto at = ctx.element(i);
                values.push_back(readPlain<E>(j[i], ctx));
            }
            return constant(std::move(values));
        } else {
            std::vector<Assign<E>> parts;
            parts.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                auto at = ctx.element(i);
                parts.push_back(compileValue<E>(j[i], ctx));
            }
            return [parts = std::move(parts)](V& out, BuildContext& b) {
                out.clear();
                out.resize(parts.size());
                for (std::size_t i = 0; i < parts.size(); ++i) parts[i](out[i], b);
            };
        }
    } else if constexpr (kBuiltinPlain<V>) {
        return constant(readPlain<V>(j, ctx));
    } else {
        return compileRegistered<V>(j, ctx);
    }
}

}  // namespace detail

// Chainable registration of the fields (and, for components, operations) of Owner.
template <class Owner>
class FieldsOf {
public:
    // A field of a kind the reader knows (bool, numbers, strings, Vec2, Vec3,
    // Color, registered enums, records and custom kinds, engine::Ref, callback
    // lists, and std::vector of any of these).
    template <class C, class V>
    FieldsOf& field(const std::string& name, V C::*member) {
        static_assert(std::is_base_of_v<C, Owner> || std::is_same_v<C, Owner>,
                      "the member must belong to the registered type or a base of it");
        fields_->push_back({name, [member](const Json& j, FieldContext& ctx) -> detail::Setter {
                                auto assign = detail::compileValue<V>(j, ctx);
                                return [member, assign = std::move(assign)](
                                           void* owner, detail::BuildContext& b) {
                                    assign(ownerOf(owner)->*member, b);
                                };
                            }});
        return *this;
    }
    // A plain field (number, bool, string, enum, Vec2, Vec3, Color) whose value
    // must also pass `check`, which returns what is wrong with it ("must be at
    // least 1") or an empty text; the error names the file and the field.
    template <class C, class V, class F>
    FieldsOf& field(const std::string& name, V C::*member, F check) {
        static_assert(std::is_base_of_v<C, Owner> || std::is_same_v<C, Owner>,
                      "the member must belong to the registered type or a base of it");
        static_assert(detail::kBuiltinPlain<V>, "only plain values take a check");
        static_assert(std::is_invocable_r_v<std::string, const F&, const V&>,
                      "the check takes the value and returns a text");
        fields_->push_back({name, [member, check](const Json& j, FieldContext& ctx) -> detail::Setter {
                                V value = detail::readPlain<V>(j, ctx);
                                if (std::string problem = check(value); !problem.empty())
                                    ctx.fail(problem);
                                return [member, value](void* owner, detail::BuildContext&) {
                                    ownerOf(owner)->*member = value;
                                };
                            }});
        return *this;
    }
    // A reference (engine::Ref<GameObject>, engine::Ref<SomeComponent>) or a list of them.
    template <class C, class V>
    FieldsOf& ref(const std::string& name, V C::*member) {
        static_assert(
            detail::IsRef<V>::value || detail::IsRef<typename detail::ElementOf<V>::type>::value,
            "ref() takes an engine::Ref field or a list of them");
        return field(name, member);
    }
    // An asset-wired callback list.
    template <class C, class V>
    FieldsOf& callbacks(const std::string& name, V C::*member) {
        static_assert(detail::IsCallbacks<V>::value, "callbacks() takes a callback list field");
        return field(name, member);
    }
    // A value applied through a setter method (`void setSize(Vec2)`), for types
    // that keep their state private. Read like a field of the setter's parameter type.
    template <class C, class R, class A>
    FieldsOf& property(const std::string& name, R (C::*setter)(A)) {
        static_assert(std::is_base_of_v<C, Owner> || std::is_same_v<C, Owner>,
                      "the setter must belong to the registered type or a base of it");
        return property<std::decay_t<A>>(name, [setter](Owner& owner, std::decay_t<A> value) {
            (owner.*setter)(std::move(value));
        });
    }
    // A value of type V applied by `apply(Owner&, V)` when a copy is built (a
    // setter with extra arguments, an event to subscribe a callback list to …).
    template <class V, class F>
    FieldsOf& property(const std::string& name, F apply) {
        static_assert(std::is_default_constructible_v<V>);
        static_assert(std::is_invocable_v<const F&, Owner&, V>,
                      "property() takes a function of (Owner&, V)");
        fields_->push_back({name, [apply](const Json& j, FieldContext& ctx) -> detail::Setter {
                                auto assign = detail::compileValue<V>(j, ctx);
                                return [apply, assign = std::move(assign)](
                                           void* owner, detail::BuildContext& b) {
                                    V value{};
                                    assign(value, b);
                                    apply(*ownerOf(owner), std::move(value));
                                };
                            }});
        return *this;
    }

protected:
    explicit FieldsOf(std::vector<detail::FieldInfo>* fields) : fields_(fields) {}

private:
    static Owner* ownerOf(void* owner) {
        if constexpr (std::is_base_of_v<Component, Owner>) {
            return static_cast<Owner*>(static_cast<Component*>(owner));
        } else {
            return static_cast<Owner*>(owner);
        }
    }
    std::vector<detail::FieldInfo>* fields_;
};

template <class T>
class ComponentType : public FieldsOf<T> {
public:
    // Inherits the fields and operations registered for B (looked up when a file is read).
    template <class B>
    ComponentType& base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        info_->base = std::type_index(typeid(B));
        return *this;
    }
    // An operation callback lists may call: a method with no parameter or one
    // bool, int, float or std::string parameter; a result is ignored.
    template <class C, class R, class... P>
    ComponentType& op(const std::string& name, R (C::*method)(P...)) {
        return addOp<C, P...>(name, method);
    }
    template <class C, class R, class... P>
    ComponentType& op(const std::string& name, R (C::*method)(P...) const) {
        return addOp<C, P...>(name, method);
    }

    // Same as FieldsOf's, returning this type so that base/op chain after them.
    template <class C, class V>
    ComponentType& field(const std::string& name, V C::*member) {
        FieldsOf<T>::field(name, member);
        return *this;
    }
    template <class C, class V, class F>
    ComponentType& field(const std::string& name, V C::*member, F check) {
        FieldsOf<T>::field(name, member, std::move(check));
        return *this;
    }
    template <class C, class V>
    ComponentType& ref(const std::string& name, V C::*member) {
        FieldsOf<T>::ref(name, member);
        return *this;
    }
    template <class C, class V>
    ComponentType& callbacks(const std::string& name, V C::*member) {
        FieldsOf<T>::callbacks(name, member);
        return *this;
    }
    template <class C, class R, class A>
    ComponentType& property(const std::string& name, R (C::*setter)(A)) {
        FieldsOf<T>::property(name, setter);
        return *this;
    }
    template <class V, class F>
    ComponentType& property(const std::string& name, F apply) {
        FieldsOf<T>::template property<V>(name, std::move(apply));
        return *this;
    }
    // A check of the component as the file writes it (`body`, the JSON object
    // with "type"), run after its fields have been read and for every type
    // derived from it. It fails through `ctx` on values that are wrong
    // together (a list shorter than another); ctx.member names the field.
    template <class F>
    ComponentType& check(F fn) {
        static_assert(std::is_invocable_v<const F&, const Json&, FieldContext&>,
                      "check() takes a function of (const Json& body, FieldContext& ctx)");
        info_->checks.emplace_back(std::move(fn));
        return *this;
    }
    // An operation given as a function: `fn(T&)`, or `fn(T&, A)` with A one of
    // bool, int, float or std::string, for calls no single method makes.
    template <class... A, class F>
    ComponentType& opFunction(const std::string& name, F fn) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        static_assert(std::is_invocable_v<const F&, T&, A...>,
                      "opFunction() takes a function of (T&) or (T&, A)");
        detail::OpInfo op;
        if constexpr (sizeof...(A) == 0) {
            op.arg = detail::ArgKind::None;
            op.call = [fn](Component& c, const CallValue&) { fn(static_cast<T&>(c)); };
        } else {
            using P = std::decay_t<typename detail::FirstOf<A...>::type>;
            op.arg = detail::argKindOf<P>();
            op.call = [fn](Component& c, const CallValue& v) {
                fn(static_cast<T&>(c), std::get<P>(v));
            };
        }
        info_->ops[name] = std::move(op);
        return *this;
    }

private:
    friend class ComponentRegistry;
    explicit ComponentType(detail::TypeInfo* info) : FieldsOf<T>(&info->fields), info_(info) {}

    template <class C, class... P, class M>
    ComponentType& addOp(const std::string& name, M method) {
        static_assert(sizeof...(P) <= 1, "operations take at most one argument");
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        detail::OpInfo op;
        if constexpr (sizeof...(P) == 0) {
            op.arg = detail::ArgKind::None;
            op.call = [method](Component& c, const CallValue&) { (static_cast<T&>(c).*method)(); };
        } else {
            using A = std::decay_t<typename detail::FirstOf<P...>::type>;
            op.arg = detail::argKindOf<A>();
            op.call = [method](Component& c, const CallValue& v) {
                (static_cast<T&>(c).*method)(std::get<A>(v));
            };
        }
        info_->ops[name] = std::move(op);
        return *this;
    }

    detail::TypeInfo* info_;
};

template <class R>
class RecordType : public FieldsOf<R> {
private:
    friend class ComponentRegistry;
    explicit RecordType(detail::RecordInfo* info) : FieldsOf<R>(&info->fields) {}
};

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Has the built-in object operation "SetActive" (bool).
    ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The registry the asset builder uses unless told otherwise.
    static ComponentRegistry& global();

    // Registers (or re-registers) a component type under `name`.
    template <class T>
    ComponentType<T> add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        detail::TypeInfo& info = entry(name);
        info.factory = [] { return std::unique_ptr<Component>(new T()); };
        info.cppType = std::type_index(typeid(T));
        info.throwPointer = &detail::throwNull<T>;
        byCppType_.insert_or_assign(std::type_index(typeid(T)), name);
        return ComponentType<T>(&info);
    }
    // A type known only by its factory; references can name it only as a Component.
    void add(const std::string& name, Factory factory);
    bool has(const std::string& name) const;
    // A new, unattached component, or null for an unknown name.
    std::unique_ptr<Component> create(const std::string& name) const;
    std::vector<std::string> names() const;

    // An enum read by the names given.
    template <class E>
    void registerEnum(const std::string& name,
                      std::initializer_list<std::pair<const char*, E>> values) {
        registerEnum<E>(name, std::vector<std::pair<std::string, E>>(values.begin(), values.end()));
    }
    // The same with names made at run time (from a table the enum's own code keeps).
    template <class E>
    void registerEnum(const std::string& name, const std::vector<std::pair<std::string, E>>& values) {
        static_assert(std::is_enum_v<E>);
        detail::EnumInfo info{name, {}};
        for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<std::int64_t>(v));
        enums_.insert_or_assign(std::type_index(typeid(E)), std::move(info));
        byCppType_.insert_or_assign(std::type_index(typeid(E)), name);
    }
    // A plain record held in fields (read from a JSON object of its fields).
    template <class R>
    RecordType<R> registerRecord(const std::string& name) {
        static_assert(std::is_default_constructible_v<R>);
        auto& slot = records_[std::type_index(typeid(R))];
        if (!slot) slot = std::make_unique<detail::RecordInfo>();
        slot->name = name;
        byCppType_.insert_or_assign(std::type_index(typeid(R)), name);
        return RecordType<R>(slot.get());
    }
    // A custom value kind: `parser` reads the JSON value (failing through the
    // context) once per file; each built copy gets a copy of the result.
    template <class T>
    void registerFieldType(std::function<T(const Json&, FieldContext&)> parser) {
        static_assert(std::is_copy_constructible_v<T> && std::is_default_constructible_v<T>);
        customs_.insert_or_assign(
            std::type_index(typeid(T)),
            [parser = std::move(parser)](const Json& j, FieldContext& ctx, void* out) {
                *static_cast<T*>(out) = parser(j, ctx);
            });
    }
    // Runs with the whole document of a template file once its objects are
    // read and before its fields are: the chance to start, all at once, the
    // costly work its fields will ask for one by one (the pictures of its
    // sprites). It must not throw, and what the file reads as stays the same
    // whether it runs or not. Set it before loading starts.
    using DocumentWarmer = std::function<void(const Json& document, FieldContext& ctx)>;
    void setDocumentWarmer(DocumentWarmer warmer) { warmer_ = std::move(warmer); }
    const DocumentWarmer& documentWarmer() const { return warmer_; }
    // An operation callback lists may call on any object.
    void addObjectOp(const std::string& name, std::function<void(GameObject&)> op);
    template <class P>
    void addObjectOp(const std::string& name, std::function<void(GameObject&, P)> op) {
        detail::ObjectOpInfo info;
        info.arg = detail::argKindOf<P>();
        info.call = [op = std::move(op)](GameObject& o, const CallValue& v) {
            op(o, std::get<P>(v));
        };
        objectOps_[name] = std::move(info);
    }

    // --- lookups for the asset reader
    const detail::TypeInfo* type(std::string_view name) const;
    // The registered base of `type`, or null.
    const detail::TypeInfo* baseOf(const detail::TypeInfo& type) const;
    // Searches `type`, then its bases.
    const detail::FieldInfo* findField(const detail::TypeInfo& type, std::string_view name) const;
    const detail::OpInfo* findOp(const detail::TypeInfo& type, std::string_view name) const;
    const detail::ObjectOpInfo* findObjectOp(std::string_view name) const;
    const detail::RecordInfo* record(std::type_index type) const;
    const detail::EnumInfo* enumInfo(std::type_index type) const;
    const detail::CustomParser* customParser(std::type_index type) const;
    // The registered name of a C++ type, or empty.
    std::string nameOf(std::type_index type) const;
    // Whether components registered as `typeName` are C's.
    template <class C>
    bool isA(std::string_view typeName) const {
        if constexpr (std::is_same_v<C, Component>) {
            return type(typeName) != nullptr;
        } else {
            const detail::TypeInfo* info = type(typeName);
            if (!info || !info->throwPointer) return false;
            try {
                info->throwPointer();
            } catch (C*) {
                return true;
            } catch (...) {
            }
            return false;
        }
    }

private:
    detail::TypeInfo& entry(const std::string& name);
    std::map<std::string, std::unique_ptr<detail::TypeInfo>, std::less<>> types_;
    std::map<std::type_index, std::string> byCppType_;
    std::map<std::type_index, std::unique_ptr<detail::RecordInfo>> records_;
    std::map<std::type_index, detail::EnumInfo> enums_;
    std::map<std::type_index, detail::CustomParser> customs_;
    std::map<std::string, detail::ObjectOpInfo, std::less<>> objectOps_;
    DocumentWarmer warmer_;
};

namespace detail {

template <class V>
Assign<V> compileRegistered(const Json& j, FieldContext& ctx) {
    const ComponentRegistry& reg = ctx.registry();
    if (const RecordInfo* rec = reg.record(typeid(V))) {
        auto setters = compileMembers(rec->fields, rec->name, j, ctx);
        return [setters = std::move(setters)](V& out, BuildContext& b) {
            for (auto& s : setters) s(&out, b);
        };
    }
    if (const CustomParser* parser = reg.customParser(typeid(V))) {
        V value{};
        (*parser)(j, ctx, &value);
        return constant(std::move(value));
    }
    ctx.fail("no field kind is registered for C++ type " + demangle(typeid(V)));
}

template <class X>
Assign<Ref<X>> compileRef(const Json& j, FieldContext& ctx) {
    if constexpr (std::is_same_v<X, GameObject>) {
        int index = resolveRef(j, ctx, true, {}, "GameObject");
        if (index < 0) return constant(Ref<GameObject>());
        return [index](Ref<GameObject>& out, BuildContext& b) { out.reset(objectAt(b, index)); };
    } else {
        static_assert(std::is_base_of_v<Component, X>, "references name objects or components");
        const ComponentRegistry& reg = ctx.registry();
        int index = resolveRef(
            j, ctx, false, [&reg](const std::string& type) { return reg.isA<X>(type); },
            cppTypeName(reg, typeid(X)));
        if (index < 0) return constant(Ref<X>());
        return [index](Ref<X>& out, BuildContext& b) {
            out.reset(dynamic_cast<X*>(componentAt(b, index)));
        };
    }
}

template <class... A>
std::function<void(A...)> bindCall(const CompiledCall& call, BuildContext& b) {
    if (call.onComponent) {
        Ref<Component> target(componentAt(b, call.index));
        return [target, call](A... args) {
            Component* c = target.get();
            if (!c) return warnMissingCallTarget(call.label);
            if constexpr (sizeof...(A) == 1) {
                call.componentCall(*c, call.dynamic ? CallValue(args...) : call.arg);
            } else {
                call.componentCall(*c, call.arg);
            }
        };
    }
    Ref<GameObject> target(objectAt(b, call.index));
    return [target, call](A... args) {
        GameObject* o = target.get();
        if (!o) return warnMissingCallTarget(call.label);
        if constexpr (sizeof...(A) == 1) {
            call.objectCall(*o, call.dynamic ? CallValue(args...) : call.arg);
        } else {
            call.objectCall(*o, call.arg);
        }
    };
}

template <class... A>
struct CallbackCompiler;
template <class... A>
struct CallbackCompiler<BasicCallbackList<A...>> {
    static Assign<BasicCallbackList<A...>> compile(const Json& j, FieldContext& ctx) {
        static_assert(sizeof...(A) <= 1, "callback lists pass at most one argument");
        ArgKind dynamicKind = ArgKind::None;
        if constexpr (sizeof...(A) == 1) dynamicKind = argKindOf<typename FirstOf<A...>::type>();
        auto calls = compileCalls(j, ctx, dynamicKind);
        return [calls = std::move(calls)](BasicCallbackList<A...>& out, BuildContext& b) {
            out.clear();
            for (auto& call : calls) out.add(bindCall<A...>(call, b));
        };
    }
};

template <class L>
Assign<L> compileCallbacks(const Json& j, FieldContext& ctx) {
    return CallbackCompiler<L>::compile(j, ctx);
}

}  // namespace detail

}  // namespace engine
