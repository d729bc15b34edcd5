/*
 * Drives game objects from creation to release: it clones and attaches trees, turns activity
 * changes into lifecycle callbacks, advances the frame and frees what was destroyed. Every tree
 * enters a scene through Adopt, whose RefreshActive wakes and enables components; newly enabled
 * ones wait in a queue until RunStarts, then join the updater list that Step walks for each hook.
 * Destroy only marks and queues, and ProcessDestroys later runs the callbacks before it releases
 * memory. Callbacks can re-enter nearly all of this, so flags are set before each call, queues are
 * swapped out before they are walked, and updater slots are blanked instead of erased.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/core/guarded_call.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefab.hpp"

namespace engine {

namespace {
// Live worlds in the order they were made; the newest is the current one. A world may outlive
// the one made after it (a test replacing its world), so each leaves the list by itself.
std::vector<World*>& LiveWorlds() {
    // Being local to the function, the list is built on first use, so it exists even for a world
    // made during static initialisation.
    static std::vector<World*> worlds;
    return worlds;
}
}  // namespace

// The options are declared before the asset database in the class, so assetsRoot is read from the
// copy the world already owns. An untitled scene is made at once, which gives activeScene_ a valid
// target before anything is loaded.
World::World(const Registry& registry, Project project, WorldOptions options)
    : registry_(registry),
      project_(std::move(project)),
      options_(std::move(options)),
      assets_(std::make_unique<AssetDatabase>(*this, options_.assetsRoot)),
      routines_(*this) {
    time_.fixedDeltaTime = project_.fixedDeltaTime;
    scenes_.push_back(std::make_unique<Scene>("Untitled", "", -1, nextSceneHandle_++));
    activeScene_ = scenes_.back().get();
    keptScene_ = std::make_unique<Scene>("DontDestroyOnLoad", "", -1, nextSceneHandle_++);
    LiveWorlds().push_back(this);
}

// The flag goes up first: from then on EnableComponent refuses and RefreshActive treats scene
// roots as inactive, so code run during the teardown cannot switch components back on. The world
// leaves the live list last, so Current() can still return it until then.
World::~World() {
    tearingDown_ = true;
    for (auto& s : scenes_)
        UnloadScene(*s);
    UnloadScene(*keptScene_);
    scenes_.clear();
    pendingLoads_.clear();
    asyncLoads_.clear();
    std::erase(LiveWorlds(), this);
}

World* World::Current() {
    return LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

std::string World::TypeName(const Component& component) const {
    return registry_.NameOf(component.type());
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(std::string name) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    return Adopt(std::move(object), nullptr, activeScene_);
}

// Finds a component's place on its object. The component form of Instantiate uses it to pick the
// matching component of the copy, which relies on clones keeping the component order.
size_t World::IndexOf(const Component& c) {
    const GameObject& o = c.gameObject();
    for (size_t i = 0; i < o.componentCount(); ++i) {
        if (o.componentAt(i) == &c) return i;
    }
    return 0;
}

// Works in two passes: CloneTree builds the objects and records each source component with its
// copy, then the field copiers run with the finished map. A type without a copy function is
// skipped in the second pass.
std::unique_ptr<GameObject> World::CloneDetached(const GameObject& original) {
    GameObject::CloneMap map;
    std::unique_ptr<GameObject> root = original.CloneTree(*this, map);
    // Fields once the whole tree exists, so that references inside it find their copies.
    CopyContext ctx{&map.copies};
    for (const auto& [src, dst] : map.components) {
        if (src->type().copy) src->type().copy(*src, *dst, ctx);
    }
    return root;
}

// With a parent the copy joins the parent's scene, otherwise the active one. Adopt does the
// waking, so callbacks may already have run when the pointer comes back.
GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* p = parent ? &parent->gameObject() : nullptr;
    return Adopt(CloneDetached(original), p, p ? p->scene() : activeScene_);
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    auto root = CloneDetached(original);
    GameObject* p = parent ? &parent->gameObject() : nullptr;
    GameObject& placed = *root;
    // Placed before it wakes, so Awake already sees the final position.
    root->SetActive(false);
    // Read from the original, because the copy has just been switched off. A copy of an inactive
    // original therefore stays inactive after it is placed.
    const bool wasActive = original.activeSelf();
    Adopt(std::move(root), p, p ? p->scene() : activeScene_);
    placed.transform().SetPositionAndRotation(position, rotation);
    if (wasActive) placed.SetActive(true);
    return &placed;
}

GameObject* World::Instantiate(const Prefab& prefab, Transform* parent) {
    return Instantiate(prefab.root(), parent);
}

GameObject* World::Instantiate(const Prefab& prefab, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    return Instantiate(prefab.root(), position, rotation, parent);
}

// A parent overrides the scene argument. Ownership and scene are settled before RefreshActive,
// since that may run Awake and OnEnable, which can look the object up or move it. Destroying it
// from there only queues it, so the raw pointer is still good to return.
GameObject* World::Adopt(std::unique_ptr<GameObject> root, GameObject* parent, Scene* scene) {
    GameObject* raw = root.get();
    raw->AssignScene(parent ? parent->scene_ : scene);
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(root));
    } else {
        scene->roots_.push_back(std::move(root));
    }
    RefreshActive(*raw);
    return raw;
}

std::vector<std::unique_ptr<GameObject>>* World::OwningList(GameObject& object) {
    if (object.parent_) return &object.parent_->children_;
    if (object.scene_) return &object.scene_->roots_;
    return nullptr;  // a template, or an object being built
}

std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    std::vector<std::unique_ptr<GameObject>>* list = OwningList(object);
    if (!list) return nullptr;
    auto it =
        std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == &object; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    object.parent_ = nullptr;
    return owned;
}

// Detach leaves the activity flags alone, and the RefreshActive inside Adopt reacts only to
// differences. Moving an active object under another active parent thus runs no OnDisable or
// OnEnable, while moving it under an inactive one disables its components.
void World::Reparent(GameObject& object, GameObject* parent, Scene* scene) {
    std::unique_ptr<GameObject> owned = Detach(object);
    if (!owned) return;  // templates and objects being built stay where they are
    Adopt(std::move(owned), parent, scene);
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_)
        root = root->parent_;
    // Templates have no scene to leave, and a root already kept needs no second move, which would
    // also put it at the end of the list.
    if (!root->scene_ || root->scene_ == keptScene_.get()) return;
    Reparent(*root, nullptr, keptScene_.get());
}

// ---------------------------------------------------------------- lifecycle

void World::Awaken(Component& c) {
    // Set before the call, so that an Awake which switches its own object off and on does not get
    // woken a second time by RefreshActive.
    c.awakened_ = true;
    GuardedCall(c, "Awake", [&] { c.Awake(); });
}

void World::CallOnDestroy(Component& c) {
    if (!c.awakened_) return;
    // Cleared before the call, so a nested or later teardown finds nothing left to do.
    c.awakened_ = false;
    GuardedCall(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void World::AddUpdater(Component& c) {
    if (!c.type_->hooks || c.updateSlot_ >= 0) return;
    // The slot is the component's index in updaters_, which lets DisableComponent blank its entry
    // without a search; -1 means it is not listed.
    c.updateSlot_ = static_cast<std::int32_t>(updaters_.size());
    updaters_.push_back(&c);
}

// On an inactive object nothing happens yet: RefreshActive wakes the component when the object
// turns on. Awake runs even for a disabled component, and activity is asked again afterwards
// because Awake may have switched the object off.
void World::OnComponentAdded(Component& c) {
    if (!c.gameObject().activeInHierarchy()) return;
    Awaken(c);
    if (c.enabled_ && c.gameObject().activeInHierarchy()) EnableComponent(c);
}

void World::OnEnabledChanged(Component& c) {
    // The new setting is only stored for now; RefreshActive reads enabled_ once the object becomes
    // active.
    if (!c.gameObject().activeInHierarchy()) return;
    if (c.enabled_) {
        EnableComponent(c);
    } else {
        DisableComponent(c);
    }
}

void World::OnActiveChanged(GameObject& object) {
    RefreshActive(object);
}

// enabled_ is what was asked for, while enabledState_ records whether the component is currently
// switched on. Keeping them apart makes repeated calls harmless and pairs each OnDisable with an
// earlier enable.
void World::EnableComponent(Component& c) {
    if (c.enabledState_ || c.destroyQueued_ || tearingDown_) return;
    c.enabledState_ = true;
    GuardedCall(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.enabledState_) return;  // turned itself off again
    if (!c.started_) {
        // A component switched off and on again before its Start is still in the queue, and the
        // flag keeps it from being queued twice.
        if (!c.pendingStart_) {
            c.pendingStart_ = true;
            pendingStart_.emplace_back(&c);
        }
    } else {
        AddUpdater(c);
    }
}

void World::DisableComponent(Component& c) {
    if (!c.enabledState_) return;
    c.enabledState_ = false;
    if (c.updateSlot_ >= 0) {
        // Blanked, not erased: ForEachUpdater may be walking the list right now, and erasing would
        // shift the slots stored in the components behind it. Step compacts the list later.
        updaters_[c.updateSlot_] = nullptr;
        c.updateSlot_ = -1;
        ++deadUpdaters_;
    }
    GuardedCall(c, "OnDisable", [&] { c.OnDisable(); });
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        routines_.StopAll(*b);
        routines_.CancelInvokes(*b);
    }
}

// First brings the flags of the whole subtree up to date and notes which objects changed, then
// runs callbacks, those switched off before those switched on. No callback thus sees a
// half-updated tree. A root without a scene counts as having an inactive parent, which is why
// templates never wake.
void World::RefreshActive(GameObject& root) {
    std::vector<GameObject*> turnedOn, turnedOff;
    auto walk = [&](auto& self, GameObject& o, bool parentActive) -> void {
        const bool now = parentActive && o.activeSelf_;
        if (now != o.activeInHierarchy_) {
            o.activeInHierarchy_ = now;
            (now ? turnedOn : turnedOff).push_back(&o);
        }
        for (auto& c : o.children_)
            self(self, *c, now);
    };
    const bool parentActive =
        root.parent_ ? root.parent_->activeInHierarchy_ : (root.scene_ != nullptr && !tearingDown_);
    walk(walk, root, parentActive);
    for (GameObject* o : turnedOff) {
        for (size_t i = 0; i < o->componentCount(); ++i)
            DisableComponent(*o->componentAt(i));
    }
    for (GameObject* o : turnedOn) {
        for (size_t i = 0; i < o->componentCount(); ++i) {
            if (!o->activeInHierarchy_) break;  // an earlier callback switched it off
            Component& c = *o->componentAt(i);
            if (c.destroyQueued_) continue;  // on its way out: never woken again
            if (!c.awakened_) Awaken(c);
            if (c.enabled_ && o->activeInHierarchy_) EnableComponent(c);
        }
    }
}

void World::RunStarts() {
    std::vector<Ref<Component>> batch;
    // Swapped out first, so a component enabled by one of these Starts lands in the fresh queue
    // and waits for the next pass.
    batch.swap(pendingStart_);
    for (const Ref<Component>& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        if (!c->enabledState_) {
            // Clearing the flag lets EnableComponent queue the component again; left set, it would
            // never get its Start.
            c->pendingStart_ = false;  // starts when next enabled
            continue;
        }
        c->pendingStart_ = false;
        c->started_ = true;
        GuardedCall(*c, "Start", [&] { c->Start(); });
        // Listed only after Start, and only if Start did not disable it. As this runs before the
        // Update pass, the first Update comes in the same frame.
        if (c->enabledState_) AddUpdater(*c);
    }
}

template <class F>
void World::ForEachUpdater(std::uint32_t hook, F&& f) {
    // The count is taken once, so components added by a hook wait for the next pass. Indexing is
    // needed because such an addition may reallocate the vector, and the null check skips slots
    // blanked by DisableComponent.
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c && (c->type_->hooks & hook)) f(*c);
    }
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    if (delay > 0.0f) {
        // Due on the game clock, so the wait stands still while the application is paused.
        // destroyQueued_ stays unset until then, so a plain Destroy can still take the object
        // sooner.
        delayedDestroys_.push_back({Ref<Object>(object), time_.time + DelaySeconds(delay)});
        return;
    }
    if (auto* o = dynamic_cast<GameObject*>(object)) {
        if (o->destroyQueued_) return;
        if (!o->scene_) {
            log::Error("Destroying templates is not permitted: {}", o->name());
            return;
        }
        o->destroyQueued_ = true;
        destroyQueue_.emplace_back(object);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            log::Error("Can't remove the Transform of {}: destroy the object instead",
                       c->gameObject().name());
            return;
        }
        if (c->destroyQueued_) return;
        // Besides stopping a second entry in the queue, the mark keeps EnableComponent from
        // switching the component on before it goes.
        c->destroyQueued_ = true;
        destroyQueue_.emplace_back(object);
    } else {
        log::Error("Destroying assets is not permitted: {}", object->name());
    }
}

void World::TearDownAll(std::vector<std::unique_ptr<GameObject>>& objects) {
    // Objects may leave or join the list while their callbacks run: look again after each one,
    // so that every object still here when the memory goes has been torn down.
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* object = objects[i].get();
        if (object->tornDown_) continue;
        TearDown(*object);
        // If the list shifted under the index, start over: the largest size_t plus the loop's
        // increment wraps to 0. Objects already torn down are skipped, so the restart repeats no
        // callbacks.
        if (i >= objects.size() || objects[i].get() != object) i = static_cast<size_t>(-1);
    }
}

// Runs the callbacks of a whole tree but frees nothing. Children finish first; then every
// component of the object is disabled before the first OnDestroy, so siblings are still
// undestroyed during OnDisable.
void World::TearDown(GameObject& object) {
    if (object.tornDown_) return;
    object.tornDown_ = true;
    TearDownAll(object.children_);
    object.destroyQueued_ = true;
    // Marked first, so that an OnDisable switching things back on cannot re-enable them.
    for (size_t i = 0; i < object.componentCount(); ++i) {
        object.componentAt(i)->destroyQueued_ = true;
    }
    for (size_t i = 0; i < object.componentCount(); ++i) {
        DisableComponent(*object.componentAt(i));
    }
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = *object.componentAt(i);
        // Repeated because a callback may have added a component after the marking pass; the count
        // is read anew on each turn.
        c.destroyQueued_ = true;
        CallOnDestroy(c);
    }
    object.activeInHierarchy_ = false;
}

void World::ProcessDestroys() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        // The small tolerance absorbs rounding in the summed clock, which could otherwise delay
        // the destruction by a frame. A target that is already gone gives null, which Destroy
        // ignores.
        if (delayedDestroys_[i].due <= time_.time + 1e-9) {
            Object* o = delayedDestroys_[i].target.object();
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            Destroy(o);
        } else {
            ++i;
        }
    }
    // Callbacks may destroy more objects; those form the next batch and still go in this frame.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        // All callbacks first, then the memory, so no callback meets a freed object.
        for (const Ref<Object>& ref : batch) {
            Object* o = ref.object();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                TearDown(*go);
            } else if (auto* c = static_cast<Component*>(o)) {
                DisableComponent(*c);
                CallOnDestroy(*c);
            }
        }
        std::unordered_set<const GameObject*> doomed;
        std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
        // References are resolved afresh, as the callbacks above ran arbitrary game code. The
        // owning list is also looked up only now, after any reparenting they did.
        for (const Ref<Object>& ref : batch) {
            Object* o = ref.object();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                auto* list = OwningList(*go);
                if (!list) continue;
                doomed.insert(go);
                lists.push_back(list);
            } else {
                auto* c = static_cast<Component*>(o);
                auto& list = c->gameObject_->components_;
                std::erase_if(list, [&](const auto& p) { return p.get() == c; });
            }
        }
        // One pass over each list that loses objects: destroying many siblings in one frame
        // must not shift the list once for each of them.
        std::sort(lists.begin(), lists.end());
        // Siblings share one owning list, so it was pushed once for each of them; sorting put the
        // repeats side by side for unique to drop.
        lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
        // Holds the doomed objects until every list is done, because a later list may be the
        // children of an object already moved here.
        std::vector<std::unique_ptr<GameObject>> freed;
        for (auto* list : lists) {
            // Survivors slide forward in order. With A, B, C, D and B and D doomed, A stays, C
            // moves to index 1, and the erase cuts from index 2.
            auto kept = list->begin();
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (doomed.count(it->get())) {
                    (*it)->parent_ = nullptr;
                    freed.push_back(std::move(*it));
                } else {
                    if (kept != it) *kept = std::move(*it);
                    ++kept;
                }
            }
            list->erase(kept, list->end());
        }
        freed.clear();
    }
}

// ---------------------------------------------------------------- searches

template <class P>
GameObject* World::FindFirst(P&& matches) const {
    GameObject* found = nullptr;
    // Returning false from the visitor ends the walk at the first match. Passing false for
    // inactive objects skips their whole subtrees too.
    VisitObjects(false, [&](GameObject& o) {
        if (!matches(o)) return true;
        found = &o;
        return false;
    });
    return found;
}

GameObject* World::Find(const std::string& name) const {
    return FindFirst([&](const GameObject& o) { return o.name() == name; });
}

GameObject* World::FindWithTag(const std::string& tag) const {
    return FindFirst([&](const GameObject& o) { return o.tag() == tag; });
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    VisitObjects(false, [&](GameObject& o) {
        if (o.tag() == tag) out.push_back(&o);
        return true;
    });
    return out;
}

// ---------------------------------------------------------------- frame

double World::NextFrameDelta() {
    if (options_.simulatedClock) return options_.frameStep;
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier reading to subtract, so it yields 0 and only starts the clock.
    const double delta =
        clockStarted_ ? std::chrono::duration<double>(now - lastFrame_).count() : 0.0;
    lastFrame_ = now;
    clockStarted_ = true;
    return delta;
}

void World::Frame() {
    Step(NextFrameDelta());
}

void World::SetApplicationPaused(bool paused, PauseSource source) {
    const bool was = applicationPaused();
    const unsigned bit = static_cast<unsigned>(source);
    // Each source owns one bit. If the system (1) and an advert (2) both pause, the value is 3;
    // when the system resumes it is 2, still paused, so no callback runs until the advert clears
    // its bit as well.
    pausedBy_ = paused ? (pausedBy_ | bit) : (pausedBy_ & ~bit);
    if (applicationPaused() == was) return;
    log::Info("application {}", paused ? "paused" : "resumed");
    // The search returns its own vector, so callbacks may enable or add components without
    // disturbing this loop.
    for (Component* c : FindObjectsOfType<Component>())
        GuardedCall(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void World::Step(double realDelta) {
    inFrame_ = true;
    realDelta = std::max(0.0, realDelta);

    // 1. clocks
    // A paused application's game clocks stand still; real time goes on.
    const double capped = applicationPaused()
                              ? 0.0
                              : std::min(realDelta, static_cast<double>(time_.maximumDeltaTime));
    // Real time takes the uncapped delta. With a maximum of 0.1 and a time scale of 0.5, a frame
    // of 0.5 s adds 0.5 here, 0.1 to unscaled time and 0.05 to game time.
    time_.realtimeSinceStartup += realDelta;
    time_.unscaledDeltaTime = static_cast<float>(capped);
    time_.unscaledTime += capped;
    const double scaled = capped * time_.timeScale;
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;
    time_.timeSinceLevelLoad += scaled;
    ++time_.frameCount;

    // 2. input
    for (auto& s : systems_)
        s->PollInput(*this);

    // 3. fixed steps
    accumulator_ += scaled;
    const double fixed = time_.fixedDeltaTime;
    // Whole steps are used up and the rest carries over: 0.05 s at a step of 0.02 runs two and
    // leaves 0.01. The tolerance keeps rounding from postponing a step that is due, and a step of
    // zero or less would never end the loop, hence the first test.
    while (fixed > 0.0 && accumulator_ + 1e-9 >= fixed) {
        accumulator_ -= fixed;
        time_.fixedTime += fixed;
        time_.inFixedStep = true;
        ForEachUpdater(kHookFixedUpdate, [](Component& c) {
            GuardedCall(c, "FixedUpdate", [&] { c.FixedUpdate(); });
        });
        for (auto& s : systems_)
            s->FixedStep(*this, static_cast<float>(fixed));
        time_.inFixedStep = false;
    }

    // 4. start and update
    RunStarts();
    ForEachUpdater(kHookUpdate,
                   [](Component& c) { GuardedCall(c, "Update", [&] { c.Update(); }); });

    // 5. routines and delayed calls
    routines_.Advance();

    // 6. animation, late update
    for (auto& s : systems_)
        s->Animate(*this);
    ForEachUpdater(kHookLateUpdate,
                   [](Component& c) { GuardedCall(c, "LateUpdate", [&] { c.LateUpdate(); }); });

    // 7. render
    for (auto& s : systems_)
        s->Render(*this);

    // 8. end of frame
    ProcessDestroys();
    std::vector<PendingLoad> loads;
    // Taken out first, so a load queued while these scenes activate does not grow the vector being
    // walked.
    loads.swap(pendingLoads_);
    for (auto& l : loads)
        ActivateScene(std::move(l.data), l.mode);
    AdvanceAsyncLoads();
    ProcessUnloads();
    ProcessDestroys();  // what the scene changes queued
    for (auto& s : systems_)
        s->EndOfFrame(*this);
    // Compacts only when it pays: more than 64 blanks making up over a quarter of the list. 70
    // blanks among 200 slots qualify (280 > 200), among 300 they do not. No hook pass is running
    // at this point, so slots can be renumbered to match the new positions.
    if (deadUpdaters_ > 64 && deadUpdaters_ * 4 > updaters_.size()) {
        std::erase(updaters_, nullptr);
        for (size_t i = 0; i < updaters_.size(); ++i) {
            updaters_[i]->updateSlot_ = static_cast<std::int32_t>(i);
        }
        deadUpdaters_ = 0;
    }
    inFrame_ = false;
}

}  // namespace engine
