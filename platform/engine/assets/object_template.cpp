/*
 * Turns a JSON tree of objects into a flat ObjectTemplate and builds live objects from it, as
 * often as wanted. ObjectTemplate::read drives TemplateReader: the first pass fills the object and
 * component lists, the second adds a setter for each component field. Objects and components refer
 * to one another by index, and instantiateAll uses the same indices for the live ones it creates.
 * A parent stands before its children in the list, and both reading and building depend on that
 * order.
 */
#include "platform/engine/assets/object_template.h"

#include <cassert>

#include "platform/engine/core/engine.h"

namespace engine {

// Two passes: the first reads the tree and gathers every id, the second
// compiles component fields, which may refer to any id of the file.
class TemplateReader {
public:
    TemplateReader(FieldContext& ctx, ObjectTemplate& out) : ctx_(ctx), out_(out) {}

    void readRoots(const Json& document, bool singleRoot) {
        field::requireMembers(document, ctx_, {"objects"});
        auto it = document.find("objects");
        if (it == document.end()) ctx_.fail("missing member 'objects'");
        auto at = ctx_.member("objects");
        if (!it->is_array()) ctx_.fail(std::string("expected array, got ") + field::kindName(*it));
        // An empty list passes when singleRoot is false; the template then has no roots, and
        // instantiate must not be called on it.
        if (singleRoot && it->size() != 1) {
            ctx_.fail("a prefab holds exactly one root object, found " +
                      std::to_string(it->size()));
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            auto el = ctx_.element(i);
            readObject((*it)[i], -1, 0);
        }
    }

    // Must run after readRoots, while the document is still alive. Each field becomes a setter
    // that is stored now and run at every instantiation, so bad fields are reported while reading
    // and not when objects are built.
    void compileFields() {
        const std::string saved = ctx_.path();
        ctx_.setIds(&ids_);
        for (auto& p : pending_) {
            // The first pass has long left this component, so its path is put back for the error
            // messages.
            ctx_.setPath(p.path);
            auto& node = out_.components_[p.component];
            for (auto it = p.body->begin(); it != p.body->end(); ++it) {
                const std::string& key = it.key();
                // readComponent has already dealt with these three; the lookup below is for the
                // fields of the component type.
                if (key == "type" || key == "id" || key == "enabled") continue;
                auto at = ctx_.member(key);
                const detail::FieldInfo* f = ctx_.registry().findField(*p.type, key);
                if (!f) ctx_.fail("unknown field of " + p.type->name);
                node.setters.push_back(f->compile(it.value(), ctx_));
            }
            // Runs the checks of the type itself first and then those of each base in turn. They
            // come after the fields, so a check sees a body whose fields have compiled one by one.
            // The path is set again each time so that every check starts from the component.
            for (const detail::TypeInfo* t = p.type; t; t = ctx_.registry().baseOf(*t)) {
                for (const auto& check : t->checks) {
                    ctx_.setPath(p.path);
                    check(*p.body, ctx_);
                }
            }
        }
        // The table belongs to this reader, while the context belongs to the caller and lives on,
        // so the pointer must not stay behind.
        ctx_.setIds(nullptr);
        ctx_.setPath(saved);
    }

private:
    // Roots count as depth 0, so a chain of 257 objects is accepted and one more is refused.
    static constexpr int kMaxDepth = 256;
    // What the second pass needs to know about a component. It is held by index because the
    // component list grows during the first pass and may move its elements. `body` points into the
    // document, which must stay in place until compileFields is done.
    struct Pending {
        int component;
        const Json* body;
        std::string path;
        const detail::TypeInfo* type;
    };

    // Objects and components share one set of ids, so an object and a component may not use the
    // same one. A componentIndex of -1 means that the id belongs to the object itself.
    void declareId(const Json& object, int objectIndex, int componentIndex) {
        auto it = object.find("id");
        if (it == object.end()) return;
        auto at = ctx_.member("id");
        std::string id = field::readString(*it, ctx_);
        if (id.empty()) ctx_.fail("an id may not be empty");
        // try_emplace leaves an existing entry untouched, so the message can name the place of the
        // first declaration.
        auto [slot, fresh] = ids_.ids.try_emplace(id);
        if (!fresh)
            ctx_.fail("duplicate id '" + id + "' (first declared at " + slot->second.where + ")");
        slot->second.isComponent = componentIndex >= 0;
        slot->second.object = objectIndex;
        slot->second.component = componentIndex;
        slot->second.where = ctx_.path();
    }

    // Each part is optional; one that is missing keeps the node's initial value.
    void readTransform(const Json& t, ObjectTemplate::ObjectNode& node) {
        auto at = ctx_.member("transform");
        field::requireMembers(t, ctx_, {"position", "rotation", "scale"});
        if (auto it = t.find("position"); it != t.end()) {
            auto m = ctx_.member("position");
            node.position = field::readVec3(*it, ctx_, 0);
        }
        if (auto it = t.find("rotation"); it != t.end()) {
            auto m = ctx_.member("rotation");
            node.rotation = static_cast<float>(field::readNumber(*it, ctx_));
        }
        if (auto it = t.find("scale"); it != t.end()) {
            auto m = ctx_.member("scale");
            node.scale = field::readVec3(*it, ctx_, 1);
        }
    }

    // Adds the object, then its components, then its children, depth first. A root A with children
    // B and D, where B has a child C, gives A 0, B 1, C 2 and D 3, with the parents -1, 0, 1 and
    // 0.
    void readObject(const Json& j, int parent, int depth) {
        // Deeper trees are surely broken files; refuse them before the stack runs out.
        if (depth > kMaxDepth)
            ctx_.fail("objects are nested more than " + std::to_string(kMaxDepth) + " deep");
        field::requireMembers(
            j, ctx_,
            {"name", "id", "active", "layer", "tag", "transform", "children", "components"});
        ObjectTemplate::ObjectNode node;
        node.parent = parent;
        node.name = "GameObject";
        node.tag = "Untagged";
        if (auto it = j.find("name"); it != j.end()) {
            auto m = ctx_.member("name");
            node.name = field::readString(*it, ctx_);
        }
        if (auto it = j.find("active"); it != j.end()) {
            auto m = ctx_.member("active");
            node.active = field::readBool(*it, ctx_);
        }
        if (auto it = j.find("layer"); it != j.end()) {
            auto m = ctx_.member("layer");
            node.layer = static_cast<int>(field::readInteger(*it, ctx_, 0, 31));
        }
        if (auto it = j.find("tag"); it != j.end()) {
            auto m = ctx_.member("tag");
            node.tag = field::readString(*it, ctx_);
        }
        if (auto it = j.find("transform"); it != j.end()) readTransform(*it, node);

        // The index the object will have once it is appended below; nothing may be added to the
        // list in between.
        const int index = static_cast<int>(out_.objects_.size());
        declareId(j, index, -1);
        // Keeps one entry per object, in step with the object list, because readComponent looks it
        // up by object index.
        ids_.objectComponents.emplace_back();
        if (parent < 0) out_.roots_.push_back(index);
        // From here on the object is reached by its index. A reference to it could dangle, since
        // reading the children makes the list grow.
        out_.objects_.push_back(std::move(node));

        if (auto it = j.find("components"); it != j.end()) {
            auto m = ctx_.member("components");
            if (!it->is_array())
                ctx_.fail(std::string("expected array, got ") + field::kindName(*it));
            for (std::size_t k = 0; k < it->size(); ++k) {
                auto el = ctx_.element(k);
                readComponent((*it)[k], index);
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            auto m = ctx_.member("children");
            if (!it->is_array())
                ctx_.fail(std::string("expected array, got ") + field::kindName(*it));
            for (std::size_t k = 0; k < it->size(); ++k) {
                auto el = ctx_.element(k);
                readObject((*it)[k], index, depth + 1);
            }
        }
    }

    void readComponent(const Json& j, int object) {
        // Only the shape is checked here, not the member names: which ones are allowed depends on
        // the type, and compileFields tests them.
        if (!j.is_object()) ctx_.fail(std::string("expected object, got ") + field::kindName(j));
        auto typeIt = j.find("type");
        if (typeIt == j.end()) ctx_.fail("missing member 'type'");
        std::string typeName;
        const detail::TypeInfo* type;
        {
            auto m = ctx_.member("type");
            typeName = field::readString(*typeIt, ctx_);
            type = ctx_.registry().type(typeName);
            // A type that is registered without a factory cannot be created, so it is refused just
            // like an unknown one.
            if (!type || !type->factory) ctx_.fail("unknown component type '" + typeName + "'");
        }
        ObjectTemplate::ComponentNode node;
        node.typeName = typeName;
        node.factory = type->factory;
        if (auto it = j.find("enabled"); it != j.end()) {
            auto m = ctx_.member("enabled");
            node.enabled = field::readBool(*it, ctx_);
        }
        const int index = static_cast<int>(out_.components_.size());
        declareId(j, object, index);
        out_.components_.push_back(std::move(node));
        out_.objects_[object].components.push_back(index);
        // Stays in step with the component list: entry n is the type name of component n.
        ids_.componentTypes.push_back(typeName);
        ids_.objectComponents[object].emplace_back(typeName, index);
        pending_.push_back({index, &j, ctx_.path(), type});
    }

    FieldContext& ctx_;
    ObjectTemplate& out_;
    // Filled by the first pass and lent to the context for the second, so a field can refer to an
    // id declared further down the file.
    detail::IdTable ids_;
    std::vector<Pending> pending_;
};

std::shared_ptr<const ObjectTemplate> ObjectTemplate::read(const Json& document, FieldContext& ctx,
                                                           bool singleRoot) {
    auto out = std::make_shared<ObjectTemplate>();
    TemplateReader reader(ctx, *out);
    reader.readRoots(document, singleRoot);
    // An optional hook of the registry. It gets the document after the first pass has accepted its
    // structure and before any field is compiled.
    if (const auto& warm = ctx.registry().documentWarmer()) warm(document, ctx);
    reader.compileFields();
    return out;
}

// Gives either a template and an empty error, or null and the error text. The document lives only
// as long as this call, as does the reader that points into it.
ObjectTemplate::Parsed ObjectTemplate::parse(std::string_view text, const std::string& file,
                                             const ComponentRegistry& registry, bool singleRoot) {
    try {
        Json doc = field::parseDocument(text, file);
        FieldContext ctx(file, registry);
        return {read(doc, ctx, singleRoot), {}};
    } catch (const AssetError& e) {
        return {nullptr, e.what()};
    }
}

// An index past the last root throws std::out_of_range. The inner indices need no check, as they
// were set while the lists were built.
std::vector<std::string> ObjectTemplate::rootComponentTypes(std::size_t index) const {
    std::vector<std::string> out;
    for (int c : objects_[roots_.at(index)].components) out.push_back(components_[c].typeName);
    return out;
}

// Works in three steps whose order matters: create all objects and components with the roots
// switched off, run the setters, then switch the roots on. The results are in the order of the
// file's roots.
std::vector<GameObject*> ObjectTemplate::instantiateAll(Engine& engine,
                                                        const InstantiateOptions& options) const {
    detail::BuildContext b;
    b.objects.assign(objects_.size(), nullptr);
    b.components.assign(components_.size(), nullptr);
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());

    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const ObjectNode& node = objects_[i];
        GameObject* o;
        if (node.parent < 0) {
            // Only roots get the suffix; children keep their plain names. The scene option matters
            // only when no parent is given.
            std::string name = options.cloneNames ? node.name + "(Clone)" : node.name;
            o = options.parent ? &engine.createChild(*options.parent, name)
                               : &engine.createObject(name, options.scene);
            // Off until every field is set; it has no components yet, so nothing runs.
            o->setActive(false);
            roots.push_back(o);
        } else {
            // The parent has a lower index, so an earlier round has already created it.
            o = &engine.createChild(*b.objects[node.parent], node.name);
            o->setActive(node.active);
        }
        o->setLayer(node.layer);
        o->setTag(node.tag);
        o->transform().setLocalPosition(node.position);
        o->transform().setLocalRotation(node.rotation);
        o->transform().setLocalScale(node.scale);
        for (int c : node.components) {
            const ComponentNode& cn = components_[c];
            std::unique_ptr<Component> made = cn.factory();
            assert(made && "a registered factory returned no component");
            Component* raw = o->attach(std::move(made));
            // Done before the roots are switched on, so the component is already disabled at that
            // moment.
            if (!cn.enabled) raw->setEnabled(false);
            b.components[c] = raw;
        }
        b.objects[i] = o;
    }
    // Waits until the loop above has created everything, because a setter may refer to a component
    // that comes later: one on component 0 can need component 5.
    for (std::size_t c = 0; c < components_.size(); ++c) {
        // The void pointer is made from a Component*, so a setter has to cast it back to
        // Component* before going on to the derived type.
        void* owner = static_cast<void*>(b.components[c]);
        for (auto& set : components_[c].setters) set(owner, b);
    }
    // roots and roots_ were filled in the same order, so r means the same root in both. A root
    // marked inactive in the file simply stays off.
    for (std::size_t r = 0; r < roots_.size(); ++r)
        if (objects_[roots_[r]].active) roots[r]->setActive(true);
    return roots;
}

// Creates every root and returns the first. There must be at least one, because front() on an
// empty list is undefined.
GameObject& ObjectTemplate::instantiate(Engine& engine, const InstantiateOptions& options) const {
    assert(!roots_.empty() && "instantiate needs a file with a root object");
    return *instantiateAll(engine, options).front();
}

}  // namespace engine
