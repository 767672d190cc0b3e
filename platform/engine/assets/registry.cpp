/*
 * Reads JSON values from asset files into checked C++ values, setters and calls, and keeps the
 * tables of registered types that this reading depends on. Readers report through a FieldContext,
 * whose path follows the value being read, so a failure names its place in the file. References
 * and call targets are resolved to indices while the file is read and become pointers only through
 * the BuildContext of a copy, which lets one reading serve many copies. The file's id table must
 * therefore be set on the context before any field holding a reference or a callback list is
 * compiled. Lookups hand out pointers into the registry's own storage.
 */
#include "platform/engine/assets/registry.h"

#include <cxxabi.h>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "platform/engine/core/json_text.h"
#include "platform/engine/core/object.h"

namespace engine {

// ---------------------------------------------------------------- FieldContext

FieldContext::FieldContext(std::string file, const ComponentRegistry& registry, Assets* assets)
    : file_(std::move(file)), registry_(registry), assets_(assets) {}

void FieldContext::fail(std::string_view message) const {
    std::string text = file_ + ": ";
    if (!path_.empty()) text += path_ + ": ";
    text += message;
    throw AssetError(text);
}

// The Scope remembers only the old length, so scopes must end in the reverse order of their
// making. From "objects[0]" (10 characters), member("name") gives "objects[0].name", and the end
// of the scope resizes it to 10 again. Ignoring the result would undo the step at once.
FieldContext::Scope FieldContext::member(std::string_view name) {
    std::size_t old = path_.size();
    if (!path_.empty()) path_ += '.';
    path_ += name;
    return Scope(*this, old);
}

FieldContext::Scope FieldContext::element(std::size_t index) {
    std::size_t old = path_.size();
    path_ += '[';
    path_ += std::to_string(index);
    path_ += ']';
    return Scope(*this, old);
}

// ---------------------------------------------------------------- value readers

namespace field {

// Folds the library's three number types into one word, since messages speak of JSON as written.
// Binary and discarded values, which JSON text cannot spell, fall to "other".
const char* kindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "number";
        case Json::value_t::string:
            return "string";
        case Json::value_t::array:
            return "array";
        case Json::value_t::object:
            return "object";
        default:
            return "other";
    }
}

namespace {
// Being noreturn, it lets the readers use the value straight after their check without an else
// branch.
[[noreturn]] void expected(FieldContext& ctx, std::string_view what, const Json& got) {
    ctx.fail(std::string("expected ") + std::string(what) + ", got " + kindName(got));
}
}  // namespace

// Nothing is converted: 0, 1 and "true" all fail.
bool readBool(const Json& value, FieldContext& ctx) {
    if (!value.is_boolean()) expected(ctx, "boolean", value);
    return value.get<bool>();
}

std::int64_t readInteger(const Json& value, FieldContext& ctx, std::int64_t min, std::int64_t max) {
    // Any number held as floating point is refused, even a whole one such as 3.0. It is tested
    // first so that the message can show the value and not just "number".
    if (value.is_number_float()) ctx.fail("expected integer, got " + value.dump());
    // is_number_integer is true for unsigned values too, so both integer forms get past this line.
    if (!value.is_number_integer()) expected(ctx, "integer", value);
    bool inRange;
    std::int64_t v = 0;
    // The library holds integers in a signed or an unsigned form. The unsigned one is compared
    // before it is cast, as 18446744073709551615 would otherwise turn into -1 and look like a
    // small number.
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        inRange = u <= static_cast<std::uint64_t>(max);
        v = inRange ? static_cast<std::int64_t>(u) : 0;
    } else {
        v = value.get<std::int64_t>();
        inRange = v >= min && v <= max;
    }
    if (!inRange) {
        ctx.fail("integer " + value.dump() + " is out of range (" + std::to_string(min) + " to " +
                 std::to_string(max) + ")");
    }
    return v;
}

// Takes integer and floating forms alike. The finite check matters to readFloatAt, whose own range
// test is false for NaN and would let it through.
double readNumber(const Json& value, FieldContext& ctx) {
    if (!value.is_number()) expected(ctx, "number", value);
    double v = value.get<double>();
    if (!std::isfinite(v)) ctx.fail("number is not finite");
    return v;
}

std::string readString(const Json& value, FieldContext& ctx) {
    if (!value.is_string()) expected(ctx, "string", value);
    return value.get<std::string>();
}

namespace {
// The caller must have checked the array's size, as the index is not checked here. The error path
// ends in the element, such as "position[1]".
float readFloatAt(const Json& array, std::size_t i, FieldContext& ctx) {
    auto at = ctx.element(i);
    double v = readNumber(array[i], ctx);
    // Tested before the cast because converting a double beyond float's range is undefined. For
    // example 1e39 fails, while 3e38 still fits.
    if (std::fabs(v) > std::numeric_limits<float>::max()) ctx.fail("number is out of range");
    return static_cast<float>(v);
}
}  // namespace

Vec2 readVec2(const Json& value, FieldContext& ctx) {
    if (!value.is_array() || value.size() != 2) {
        // An array of the wrong length is told apart from a value of another kind: [1, 2, 3]
        // reports 3 numbers, a string reports "got string".
        if (value.is_array())
            ctx.fail("expected [x, y], got " + std::to_string(value.size()) + " numbers");
        expected(ctx, "[x, y]", value);
    }
    // Braced initialisers run left to right, so when both elements are bad the error names [0].
    return {readFloatAt(value, 0, ctx), readFloatAt(value, 1, ctx)};
}

Vec3 readVec3(const Json& value, FieldContext& ctx, float z) {
    if (!value.is_array() || value.size() < 2 || value.size() > 3) {
        if (value.is_array()) {
            ctx.fail("expected [x, y] or [x, y, z], got " + std::to_string(value.size()) +
                     " numbers");
        }
        expected(ctx, "[x, y] or [x, y, z]", value);
    }
    // The caller's z stands unless a third element replaces it on the next line.
    Vec3 v{readFloatAt(value, 0, ctx), readFloatAt(value, 1, ctx), z};
    if (value.size() == 3) v.z = readFloatAt(value, 2, ctx);
    return v;
}

// Text and array forms end in the same float channels, and alpha is 1 when either leaves it out.
// "#FF8000" gives red 255/255 = 1, green 128/255, about 0.502, blue 0 and alpha 1.
Color readColor(const Json& value, FieldContext& ctx) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The length is settled first, so the short-circuit below never looks at the first
        // character of an empty text.
        bool ok = text.size() == 7 || text.size() == 9;
        ok = ok && text[0] == '#';
        // Every digit is checked here, so channel never works with the -1 that hex returns for
        // other characters.
        for (std::size_t i = 1; ok && i < text.size(); ++i) ok = hex(text[i]) >= 0;
        if (!ok) ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
        // Takes the index of the high digit of a pair: "80" is 8 * 16 + 0 = 128.
        auto channel = [&](std::size_t i) {
            return static_cast<float>(hex(text[i]) * 16 + hex(text[i + 1])) / 255.0f;
        };
        Color c{channel(1), channel(3), channel(5), 1};
        if (text.size() == 9) c.a = channel(7);
        return c;
    }
    if (!value.is_array() || value.size() < 3 || value.size() > 4) {
        if (value.is_array()) {
            ctx.fail("expected [r, g, b] or [r, g, b, a], got " + std::to_string(value.size()) +
                     " numbers");
        }
        expected(ctx, "[r, g, b, a] or \"#RRGGBBAA\"", value);
    }
    Color c{readFloatAt(value, 0, ctx), readFloatAt(value, 1, ctx), readFloatAt(value, 2, ctx), 1};
    if (value.size() == 4) c.a = readFloatAt(value, 3, ctx);
    return c;
}

// Throws AssetError itself because there is no FieldContext yet at this stage, only the file name.
// The document is moved out, which spares copying the whole tree.
Json parseDocument(std::string_view text, const std::string& file) {
    JsonTextError error;
    auto parsed = parseJsonText(text, error, /*allowComments=*/true);
    if (!parsed) throw AssetError(file + ": invalid JSON " + error.text());
    return std::move(*parsed);
}

// Catches misspelt members but not absent ones; callers look for those they need, as lookupId and
// compileCalls do. With "target", "op" and "arg" allowed, a member "opp" fails with a path ending
// in "opp" and the list "target, op, arg".
void requireMembers(const Json& value, FieldContext& ctx,
                    std::initializer_list<std::string_view> allowed) {
    if (!value.is_object()) expected(ctx, "object", value);
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (auto name : allowed) known = known || it.key() == name;
        if (known) continue;
        std::string list;
        for (auto name : allowed) list += (list.empty() ? "" : ", ") + std::string(name);
        auto at = ctx.member(it.key());
        ctx.fail("unknown field (expected one of: " + list + ")");
    }
}

}  // namespace field

// ---------------------------------------------------------------- compile helpers

namespace detail {

namespace {
std::string demangleName(const char* mangled) {
    int status = 0;
    // The buffer comes from malloc and belongs to the caller, so it is copied into a string and
    // then freed. A name that cannot be demangled is kept in its mangled form.
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && out) ? out : mangled;
    std::free(out);
    return name;
}
}  // namespace

std::string demangle(const std::type_info& type) {
    return demangleName(type.name());
}

// The words carry their article to fit the sentence in compileCalls: "Play takes an integer
// argument".
const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no";
        case ArgKind::Bool:
            return "a boolean";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a string";
    }
    return "no";
}

// Prefers the registered name, the one asset files use, over the C++ one.
std::string cppTypeName(const ComponentRegistry& registry, std::type_index type) {
    std::string name = registry.nameOf(type);
    return name.empty() ? demangleName(type.name()) : name;
}

// Matches names exactly, including case, and the first entry wins if a name is listed twice.
// Numbers are refused even when they equal a value of the enum. The result is the underlying
// value, which readPlain casts back.
std::int64_t readEnum(const Json& value, FieldContext& ctx, std::type_index type) {
    const EnumInfo* info = ctx.registry().enumInfo(type);
    if (!info) ctx.fail("enum type " + cppTypeName(ctx.registry(), type) + " is not registered");
    if (!value.is_string()) {
        ctx.fail("expected a " + info->name + " name, got " + field::kindName(value));
    }
    const std::string name = value.get<std::string>();
    for (auto& [n, v] : info->values)
        if (n == name) return v;
    std::string list;
    for (auto& [n, v] : info->values) list += (list.empty() ? "" : ", ") + n;
    ctx.fail("unknown " + info->name + " '" + name + "' (one of: " + list + ")");
}

namespace {

// Both callers run requireMembers first, so the container is known to be an object. The returned
// reference points into the file's IdTable and is valid only as long as that table. idOut is
// written only on success.
const IdTarget& lookupId(const Json& container, const char* member, FieldContext& ctx,
                         std::string* idOut) {
    auto it = container.find(member);
    if (it == container.end()) ctx.fail(std::string("missing member '") + member + "'");
    // Entered after the test for a missing member, so that error names the container while later
    // ones name the member itself.
    auto at = ctx.member(member);
    std::string id = field::readString(*it, ctx);
    const IdTable* ids = ctx.ids();
    if (!ids) ctx.fail("references can only be read inside an object file");
    auto found = ids->ids.find(id);
    if (found == ids->ids.end()) ctx.fail("no object or component has the id '" + id + "'");
    *idOut = id;
    return found->second;
}

// The stored type must be exactly the one the operation asks for with std::get, hence the
// narrowing casts: an Int argument has to be held as int, not as int64_t. compileCalls deals with
// None before calling this.
CallValue readArg(ArgKind kind, const Json& value, FieldContext& ctx) {
    switch (kind) {
        case ArgKind::Bool:
            return field::readBool(value, ctx);
        case ArgKind::Int:
            return static_cast<int>(field::readInteger(value, ctx, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
        case ArgKind::Float:
            return static_cast<float>(field::readNumber(value, ctx));
        case ArgKind::String:
            return field::readString(value, ctx);
        case ArgKind::None:
            break;
    }
    return {};
}

}  // namespace

// The meaning of the result depends on wantObject: an object node index or a component index. Null
// gives -1, which compileRef turns into an empty Ref without touching the BuildContext.
int resolveRef(const Json& value, FieldContext& ctx, bool wantObject,
               const std::function<bool(const std::string&)>& accepts,
               const std::string& wantName) {
    if (value.is_null()) return -1;
    if (!value.is_object()) {
        ctx.fail(std::string("expected a reference {\"ref\": \"<id>\"} or null, got ") +
                 field::kindName(value));
    }
    field::requireMembers(value, ctx, {"ref"});
    std::string id;
    const IdTarget& target = lookupId(value, "ref", ctx, &id);
    // A component's id works here too, since its target also holds the owning object. Returning
    // now also keeps accepts from being called, which compileRef leaves empty for objects.
    if (wantObject) return target.object;
    const IdTable& ids = *ctx.ids();
    if (target.isComponent) {
        const std::string& type = ids.componentTypes[target.component];
        if (!accepts(type)) ctx.fail("'" + id + "' is a " + type + ", not a " + wantName);
        return target.component;
    }
    // Naming an object picks its first fitting component. With ("A", 3), ("B", 4) and ("B", 5) on
    // the object, a reference wanting B gets 4.
    for (auto& [type, index] : ids.objectComponents[target.object])
        if (accepts(type)) return index;
    ctx.fail("object '" + id + "' has no " + wantName + " component");
}

// Checks each entry against the registry while the file is read, so a wrong id, operation or
// argument fails the load and not a later call. dynamicKind is the kind of value the list passes
// when invoked, or None.
std::vector<CompiledCall> compileCalls(const Json& value, FieldContext& ctx, ArgKind dynamicKind) {
    if (!value.is_array()) {
        ctx.fail(std::string("expected a list of calls, got ") + field::kindName(value));
    }
    const ComponentRegistry& reg = ctx.registry();
    std::vector<CompiledCall> calls;
    calls.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto at = ctx.element(i);
        const Json& entry = value[i];
        field::requireMembers(entry, ctx, {"target", "op", "arg"});
        std::string id;
        const IdTarget& target = lookupId(entry, "target", ctx, &id);
        auto opIt = entry.find("op");
        if (opIt == entry.end()) ctx.fail("missing member 'op'");
        std::string opName;
        {
            // The inner block ends the step into "op" early, as the label below is made from the
            // path of the entry.
            auto atOp = ctx.member("op");
            opName = field::readString(*opIt, ctx);
        }
        CompiledCall call;
        call.onComponent = target.isComponent;
        ArgKind kind;
        if (target.isComponent) {
            call.index = target.component;
            const std::string& type = ctx.ids()->componentTypes[target.component];
            // A type without a registry entry is reported as an unknown operation, just like a
            // missing name. findOp also searches the bases.
            const TypeInfo* info = reg.type(type);
            const OpInfo* op = info ? reg.findOp(*info, opName) : nullptr;
            if (!op) {
                auto atOp = ctx.member("op");
                ctx.fail("unknown operation '" + opName + "' of " + type);
            }
            kind = op->arg;
            // The function is copied, so the compiled call does not point into the registry.
            call.componentCall = op->call;
        } else {
            call.index = target.object;
            const ObjectOpInfo* op = reg.findObjectOp(opName);
            if (!op) {
                auto atOp = ctx.member("op");
                ctx.fail("unknown operation '" + opName + "' of an object");
            }
            kind = op->arg;
            call.objectCall = op->call;
        }
        auto argIt = entry.find("arg");
        // For a list that passes a float, an operation taking a float gets the passed value when
        // "arg" is absent, and 0.5 on every call when "arg" is 0.5. An operation taking an int
        // needs "arg" there, as kinds are not converted into each other.
        if (kind == ArgKind::None) {
            if (argIt != entry.end()) {
                auto atArg = ctx.member("arg");
                ctx.fail(opName + " takes no argument");
            }
        } else if (argIt != entry.end()) {
            auto atArg = ctx.member("arg");
            call.arg = readArg(kind, *argIt, ctx);
        } else if (kind == dynamicKind) {
            call.dynamic = true;
        } else {
            ctx.fail("missing member 'arg': " + opName + " takes " + argKindName(kind) +
                     " argument");
        }
        // Kept for the warning given when the target is gone at call time, long after the context
        // has moved on. It reads like "level.json: objects[0].onClick[1] (Play on 'music')".
        call.label = ctx.file() + ": " + ctx.path() + " (" + opName + " on '" + id + "')";
        calls.push_back(std::move(call));
    }
    return calls;
}

// Indices are places in the file, so the context must hold the components in file order before a
// setter looks one up.
Component* componentAt(BuildContext& b, int index) {
    assert(index >= 0 && static_cast<std::size_t>(index) < b.components.size());
    return b.components[index];
}

GameObject* objectAt(BuildContext& b, int index) {
    assert(index >= 0 && static_cast<std::size_t>(index) < b.objects.size());
    return b.objects[index];
}

// Reads a nested record. Members absent from the JSON get no setter and keep the value the target
// already has.
std::vector<Setter> compileMembers(const std::vector<FieldInfo>& fields,
                                   const std::string& typeName, const Json& value,
                                   FieldContext& ctx) {
    if (!value.is_object()) {
        ctx.fail("expected a " + typeName + " object, got " + field::kindName(value));
    }
    std::vector<Setter> setters;
    // The library keeps object members sorted by key, so setters are made, and later run, in key
    // order and not in the order written. Fields of one record must not rely on being set in file
    // order.
    for (auto it = value.begin(); it != value.end(); ++it) {
        auto at = ctx.member(it.key());
        const FieldInfo* found = nullptr;
        // Searched from the back so that the latest registration of a name wins. This counts when
        // a record is registered again, because registerRecord keeps the old fields and appends
        // the new ones.
        for (auto f = fields.rbegin(); f != fields.rend() && !found; ++f)
            if (f->name == it.key()) found = &*f;
        if (!found) ctx.fail("unknown field of " + typeName);
        setters.push_back(found->compile(it.value(), ctx));
    }
    return setters;
}

}  // namespace detail

// ---------------------------------------------------------------- ComponentRegistry

ComponentRegistry::ComponentRegistry() {
    // Added in the constructor, so separate registries have it as well as the global one.
    addObjectOp<bool>("SetActive", [](GameObject& o, bool on) { o.setActive(on); });
}

// Built on first use, so registrations made during static initialisation find it ready. The
// language guards only this construction against concurrent threads, not the registering that
// follows.
ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

// The old TypeInfo is destroyed, so a ComponentType kept from an earlier registration of the name
// must not be used again. The returned reference survives adding other names, since each entry is
// a separate allocation.
detail::TypeInfo& ComponentRegistry::entry(const std::string& name) {
    auto& slot = types_[name];
    // Registering a name again replaces it whole.
    slot = std::make_unique<detail::TypeInfo>();
    slot->name = name;
    return *slot;
}

// Leaves the C++ type and throwPointer unset, so isA holds for Component alone and baseOf never
// returns this entry.
void ComponentRegistry::add(const std::string& name, Factory factory) {
    entry(name).factory = std::move(factory);
}

bool ComponentRegistry::has(const std::string& name) const {
    return types_.count(name) > 0;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) const {
    auto it = types_.find(name);
    // An entry whose factory is an empty function counts as unknown.
    if (it == types_.end() || !it->second->factory) return nullptr;
    return it->second->factory();
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, info] : types_) out.push_back(name);
    return out;
}

// The argument kind stays None, which makes compileCalls refuse an "arg" for this operation. A
// later registration of the same name replaces it.
void ComponentRegistry::addObjectOp(const std::string& name, std::function<void(GameObject&)> op) {
    detail::ObjectOpInfo info;
    info.call = [op = std::move(op)](GameObject& o, const CallValue&) { op(o); };
    objectOps_[name] = std::move(info);
}

const detail::TypeInfo* ComponentRegistry::type(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

// The base is found by C++ type at lookup time, so it may be registered after the types derived
// from it. One that is not registered simply ends the chain.
const detail::TypeInfo* ComponentRegistry::baseOf(const detail::TypeInfo& info) const {
    if (!info.base) return nullptr;
    auto it = byCppType_.find(*info.base);
    if (it == byCppType_.end()) return nullptr;
    const detail::TypeInfo* base = type(it->second);
    // A base registered under a name that now holds another type is no base.
    return (base && base->cppType == info.base) ? base : nullptr;
}

// A type's own fields hide those of its bases, and within one type the latest registration wins.
// The walk must end because base() accepts only a proper base class. The pointer leads into a
// vector, so adding fields to that type can invalidate it.
const detail::FieldInfo* ComponentRegistry::findField(const detail::TypeInfo& info,
                                                      std::string_view name) const {
    for (const detail::TypeInfo* t = &info; t; t = baseOf(*t)) {
        for (auto f = t->fields.rbegin(); f != t->fields.rend(); ++f)
            if (f->name == name) return &*f;
    }
    return nullptr;
}

// Follows the same chain as findField, so a derived type can replace an operation of its base by
// using the same name.
const detail::OpInfo* ComponentRegistry::findOp(const detail::TypeInfo& info,
                                                std::string_view name) const {
    for (const detail::TypeInfo* t = &info; t; t = baseOf(*t)) {
        auto it = t->ops.find(name);
        if (it != t->ops.end()) return &it->second;
    }
    return nullptr;
}

const detail::ObjectOpInfo* ComponentRegistry::findObjectOp(std::string_view name) const {
    auto it = objectOps_.find(name);
    return it == objectOps_.end() ? nullptr : &it->second;
}

// compileRegistered asks here before it tries customParser, so a type registered both ways is read
// as a record.
const detail::RecordInfo* ComponentRegistry::record(std::type_index type) const {
    auto it = records_.find(type);
    return it == records_.end() ? nullptr : it->second.get();
}

const detail::EnumInfo* ComponentRegistry::enumInfo(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

const detail::CustomParser* ComponentRegistry::customParser(std::type_index type) const {
    auto it = customs_.find(type);
    return it == customs_.end() ? nullptr : &it->second;
}

// Covers enums and records too, as their registration fills the same map. A class registered under
// two names yields the later one.
std::string ComponentRegistry::nameOf(std::type_index type) const {
    auto it = byCppType_.find(type);
    return it == byCppType_.end() ? std::string() : it->second;
}

}  // namespace engine
