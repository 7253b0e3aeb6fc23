/*
 * Mirrors enabled colliders into a Bullet collision world and turns its results into contact calls
 * and ray hits. A collider registers on enable and gets a world id; each step copies transforms
 * and sizes into Bullet, collects the touching pairs, compares them with those of the step before
 * and then delivers Enter, Stay and Exit. Ray casts sync first too, so they see transforms moved
 * since the last step. The World belongs to the current engine, while the layer matrix is one
 * static table shared by all worlds.
 */
#include "platform/physics/physics_world.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"

namespace pelko {

namespace {

// 3D and 2D colliders never meet; rays see only 3D ones.
constexpr int kGroup3d = 1;
constexpr int kGroup2d = 2;
// Half the thickness of a 2D box. Sync also puts 2D bodies at z 0, so depth does not keep them
// apart.
constexpr float kFlatDepth = 1000;

// A layer outside 0 to 31 counts as 0, which keeps the matrix index and the bit shifts in range.
int LayerOf(const Collider& collider) {
  const int layer = collider.gameObject().layer;
  return layer >= 0 && layer < 32 ? layer : 0;
}

// One row per layer, one bit per other layer; a set bit means the two collide. All bits start set.
// IgnoreLayerCollision writes both rows, so the matrix stays symmetric and Step needs to look at
// one row only.
std::array<std::uint32_t, 32>& LayerMatrix() {
  static std::array<std::uint32_t, 32> matrix = [] {
    std::array<std::uint32_t, 32> all{};
    all.fill(0xffffffffu);
    return all;
  }();
  return matrix;
}

btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
Vec3 Abs(Vec3 v) {
  return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// Owns the Bullet side of one collider. The object holds a plain pointer to the shape, so a new
// shape must also be set on the object.
struct Body {
  Ref<Collider> collider;
  std::unique_ptr<btCollisionShape> shape;
  btVector3 dimensions{0, 0, 0};  // what the shape was made for
  std::unique_ptr<btCollisionObject> object;
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // the two world ids, lower first

struct Contact {
  Ref<Collider> a, b;
  bool trigger = false;
};

enum class Phase { Enter, Stay, Exit };

// One call to make, seen from one side: listeners on self's object are told about other. A pair
// can yield two of these.
struct Event {
  Ref<Collider> self, other;
  bool trigger;
  Phase phase;
};

// Both sides are looked up again because a handler run earlier in the same step may have destroyed
// either. Whether a listener is enabled is also asked here, at the moment of the call, so one
// switched off by an earlier event is passed over.
void Deliver(const Event& event) {
  Collider* self = event.self.Get();
  Collider* other = event.other.Get();
  if (!self || !other) return;
  for (const auto& component : self->gameObject().components()) {
    // ContactListener is not a Component, so only a run-time cast across the bases can find it.
    auto* listener = dynamic_cast<ContactListener*>(component.get());
    if (!listener || !component->isActiveAndEnabled()) continue;
    if (!event.other.Get()) return;  // a handler destroyed the other side
    switch (event.phase) {
      case Phase::Enter:
        event.trigger ? listener->OnTriggerEnter(*other) : listener->OnCollisionEnter(*other);
        break;
      case Phase::Stay:
        event.trigger ? listener->OnTriggerStay(*other) : listener->OnCollisionStay(*other);
        break;
      case Phase::Exit:
        event.trigger ? listener->OnTriggerExit(*other) : listener->OnCollisionExit(*other);
        break;
    }
  }
}

// Holds the bodies by world id and the pairs that touched at the last step. Bullet's objects carry
// plain Collider pointers, so a collider must be removed before it goes away.
class World {
 public:
  World() = default;
  ~World() {
    // bodies_ is declared after world_ and so destroyed before it; the objects have to leave the
    // world while they still exist.
    for (auto& [id, body] : bodies_) world_.removeCollisionObject(body.object.get());
  }

  void Add(Collider& collider) {
    const std::uint64_t id = nextId_++;
    collider.worldId = id;
    Body& body = bodies_[id];
    body.collider = &collider;
    body.object = std::make_unique<btCollisionObject>();
    body.object->setUserIndex(static_cast<int>(id & 0x7fffffff));
    body.object->setUserPointer(&collider);
    // The object needs its shape and pose before it is added, since Bullet computes its bounds at
    // that point. Sync reads body.collider, hence the order above.
    Sync(body);
    // The same bit serves as group and mask, so a 3D body (1) and a 2D body (2) never form a pair:
    // 1 & 2 is 0.
    const int group = collider.shape() == ColliderShape::Box2D ? kGroup2d : kGroup3d;
    world_.addCollisionObject(body.object.get(), group, group);
  }

  void Remove(Collider& collider) {
    auto found = bodies_.find(collider.worldId);
    collider.worldId = 0;
    if (found == bodies_.end()) return;
    // The object leaves Bullet's world before the erase below frees it.
    world_.removeCollisionObject(found->second.object.get());
    const std::uint64_t id = found->first;
    bodies_.erase(found);
    // Forgetting the pairs here is what keeps an Exit from being sent for a removed collider.
    // erase_if keeps the order of the rest, which the binary search in Step relies on.
    std::erase_if(contacts_, [id](const auto& item) {
      return item.first.first == id || item.first.second == id;
    });
  }

  // Bodies whose transform or size changed since the last sync get their new pose and
  // bounds; the others keep theirs, so a world of resting colliders costs little.
  void SyncAll() {
    for (auto& [id, body] : bodies_) {
      if (Sync(body)) world_.updateSingleAabb(body.object.get());
    }
  }

  void Step() {
    SyncAll();
    // What performDiscreteCollisionDetection does, without its refresh of every bound.
    world_.computeOverlappingPairs();
    // Runs the narrow phase on the overlapping pairs just computed and fills the manifolds read
    // below.
    world_.getDispatcher()->dispatchAllCollisionPairs(
        world_.getBroadphase()->getOverlappingPairCache(), world_.getDispatchInfo(),
        world_.getDispatcher());
    std::vector<std::pair<PairKey, Contact>> now;
    btDispatcher& dispatcher = *world_.getDispatcher();
    now.reserve(static_cast<std::size_t>(dispatcher.getNumManifolds()));
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
      // A manifold may exist for bodies that are merely close, so its points are checked.
      if (!Touching(manifold)) continue;
      auto* a = static_cast<Collider*>(manifold.getBody0()->getUserPointer());
      auto* b = static_cast<Collider*>(manifold.getBody1()->getUserPointer());
      // Colliders on the same object do not touch each other.
      if (!a || !b || &a->gameObject() == &b->gameObject()) continue;
      if (!(LayerMatrix()[LayerOf(*a)] & (1u << LayerOf(*b)))) continue;
      // Bullet may report a pair either way round; with the lower id first, 7 and 3 always give
      // the key {3, 7}.
      if (a->worldId > b->worldId) std::swap(a, b);
      now.push_back({{a->worldId, b->worldId}, {a, b, a->isTrigger || b->isTrigger}});
    }
    // In pair order, one entry per pair (a pair may have more than one manifold).
    const auto byKey = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::stable_sort(now.begin(), now.end(), byKey);
    // unique drops only neighbours that are equal, so it depends on the sort.
    now.erase(std::unique(now.begin(), now.end(),
                          [](const auto& x, const auto& y) { return x.first == y.first; }),
              now.end());
    // A binary search, valid because both lists it is given, now and contacts_, are in key order.
    const auto touched = [](const std::vector<std::pair<PairKey, Contact>>& list, PairKey key) {
      const auto at = std::lower_bound(list.begin(), list.end(), key,
                                       [](const auto& item, PairKey k) { return item.first < k; });
      return at != list.end() && at->first == key;
    };

    // Only objects that listen are told; which do is asked once per object and step.
    std::unordered_map<const GameObject*, bool> listens;
    // Tests only for the type; Deliver checks the enabled state.
    const auto listening = [&listens](const Ref<Collider>& collider) {
      const Collider* c = collider.Get();
      if (!c) return false;
      auto [at, inserted] = listens.try_emplace(&c->gameObject(), false);
      if (inserted) {
        for (const auto& component : c->gameObject().components()) {
          if (dynamic_cast<ContactListener*>(component.get())) at->second = true;
        }
      }
      return at->second;
    };
    std::vector<Event> events;
    const auto add = [&](const Contact& contact, Phase phase) {
      if (listening(contact.a)) events.push_back({contact.a, contact.b, contact.trigger, phase});
      if (listening(contact.b)) events.push_back({contact.b, contact.a, contact.trigger, phase});
    };
    // If {1,2} touched last step and {1,2} and {1,3} touch now, the first pair gets Stay and the
    // second Enter.
    for (const auto& [key, contact] : now) {
      add(contact, touched(contacts_, key) ? Phase::Stay : Phase::Enter);
    }
    // An Exit uses the stored contact, so it goes out as trigger or collision according to the
    // flags at the last touching step.
    for (const auto& [key, contact] : contacts_) {
      if (!touched(now, key)) add(contact, Phase::Exit);
    }
    // The new list is in place before any handler runs. A handler may disable colliders, which
    // edits contacts_ through Remove; the loop below walks its own list of events and is not
    // disturbed.
    contacts_ = std::move(now);
    for (const Event& event : events) Deliver(event);
  }

  // Fills hit only when it returns true; a direction of zero length meets nothing.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    const float length = direction.Length();
    if (length <= 0 || bodies_.empty()) return false;
    SyncAll();
    // Bullet needs a finite end point, so an endless ray is cut at a million units.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const btVector3 from = ToBt(origin);
    // The direction need not be of unit length: (0, 0, 2) with a reach of 100 is multiplied by 50
    // and ends 100 units away.
    const btVector3 to = ToBt(origin + direction * (reach / length));
    // All hits are gathered, not just the closest, because the layer mask is applied afterwards: a
    // nearer collider on an unwanted layer must not hide one behind it.
    btCollisionWorld::AllHitsRayResultCallback result(from, to);
    result.m_collisionFilterGroup = kGroup3d;
    result.m_collisionFilterMask = kGroup3d;
    world_.rayTest(from, to, result);
    int best = -1;
    for (int i = 0; i < result.m_collisionObjects.size(); ++i) {
      auto* collider = static_cast<Collider*>(result.m_collisionObjects[i]->getUserPointer());
      if (!collider || !(layerMask & (1 << LayerOf(*collider)))) continue;
      if (best < 0 || result.m_hitFractions[i] < result.m_hitFractions[best]) best = i;
    }
    if (best < 0) return false;
    hit.collider = static_cast<Collider*>(result.m_collisionObjects[best]->getUserPointer());
    hit.point = FromBt(result.m_hitPointWorld[best]);
    hit.normal = FromBt(result.m_hitNormalWorld[best]);
    // The fraction runs along the whole ray: 0.25 of a reach of 100 is a distance of 25.
    hit.distance = result.m_hitFractions[best] * reach;
    return true;
  }

  [[nodiscard]] std::size_t size() const { return bodies_.size(); }

 private:
  // A positive distance is a gap between the surfaces; zero or less means they touch or overlap.
  static bool Touching(const btPersistentManifold& manifold) {
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
      if (manifold.getContactPoint(i).getDistance() <= 0) return true;
    }
    return false;
  }

  // True when the body moved or changed size.
  static bool Sync(Body& body) {
    Collider* collider = body.collider.Get();
    if (!collider) return false;
    const Transform& transform = collider->transform();
    const Vec3 scale = Abs(transform.lossyScale());
    Vec3 center;
    btVector3 dimensions;
    switch (collider->shape()) {
      case ColliderShape::Box: {
        const auto& box = static_cast<const BoxCollider&>(*collider);
        center = box.center;
        // Bullet boxes take half extents: a size of 2 at scale 3 gives 3.
        dimensions = ToBt(Abs(box.size * scale) * 0.5f);
        break;
      }
      case ColliderShape::Sphere: {
        const auto& sphere = static_cast<const SphereCollider&>(*collider);
        center = sphere.center;
        // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 2, 1) gives
        // 1.
        const float r = std::abs(sphere.radius) * std::max({scale.x, scale.y, scale.z});
        dimensions = {r, r, r};
        break;
      }
      case ColliderShape::Box2D: {
        const auto& flat = static_cast<const BoxCollider2D&>(*collider);
        center = {flat.offset.x, flat.offset.y, 0};
        dimensions = {std::abs(flat.size.x * scale.x) * 0.5f,
                      std::abs(flat.size.y * scale.y) * 0.5f, kFlatDepth};
        break;
      }
    }
    // Keeps a zero size or scale from making a shape with no extent. It comes before the
    // comparison below, so the stored and the new values are both clamped.
    dimensions.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
    bool changed = false;
    // An exact comparison, so a shape is rebuilt only when its size differs from the one it was
    // made for; a new body has none yet.
    if (!body.shape || body.dimensions != dimensions) {
      changed = true;
      if (collider->shape() == ColliderShape::Sphere) {
        body.shape = std::make_unique<btSphereShape>(dimensions.x());
      } else {
        // The margin set below is a tenth of the smallest half extent, at most 0.04: half extents
        // of 0.025 give 0.0025.
        body.shape = std::make_unique<btBoxShape>(dimensions);
        // Bullet's default margin would round off small boxes (spawn points are 0.05).
        body.shape->setMargin(std::min(0.04f, dimensions.minAxis() * 0.1f));
      }
      body.dimensions = dimensions;
      body.object->setCollisionShape(body.shape.get());
    }
    // The centre is in the object's own frame, so it is scaled, then rotated, then moved to the
    // object's position.
    Vec3 position = transform.position() + transform.rotation().Rotate(center * scale);
    if (collider->shape() == ColliderShape::Box2D) position.z = 0;
    const Quat r = transform.rotation();
    const btTransform pose(btQuaternion(r.x, r.y, r.z, r.w), ToBt(position));
    const btTransform& placed = body.object->getWorldTransform();
    // Returning true makes SyncAll refresh the bounds, so a new shape counts as a change even when
    // the pose is the same.
    if (changed || !(placed.getOrigin() == pose.getOrigin()) ||
        !(placed.getBasis() == pose.getBasis())) {
      body.object->setWorldTransform(pose);
      changed = true;
    }
    return changed;
  }

  // world_ keeps pointers to the three members above it. They must stay declared first, so that
  // they are built before it and destroyed after it.
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &configuration_};
  std::unordered_map<std::uint64_t, Body> bodies_;
  std::vector<std::pair<PairKey, Contact>> contacts_;  // touching last step, by key
  // Starts at 1 because a worldId of 0 means the collider takes no part.
  std::uint64_t nextId_ = 1;
};

// The current engine's world, made (with its frame hook) on first use; it goes with the
// engine.
World* CurrentWorld(bool create) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return nullptr;
  // Later calls end here, so the frame hook is added once for each world.
  if (World* world = engine->FindService<World>()) return world;
  if (!create) return nullptr;
  World& world = engine->AddService(std::make_shared<World>());
  engine->AddHook(FrameHook::Input, [&world] { world.Step(); });
  return &world;
}

}  // namespace

// Without a current engine nothing is added and worldId stays 0, which makes the later Unregister
// do nothing.
void physics_detail::Register(Collider& collider) {
  if (World* world = CurrentWorld(true)) world->Add(collider);
}

// Never creates a world just to leave it. The id is cleared even if no world is found.
void physics_detail::Unregister(Collider& collider) {
  if (collider.worldId == 0) return;
  if (World* world = CurrentWorld(false)) world->Remove(collider);
  collider.worldId = 0;
}

void Collider::OnEnable() {
  physics_detail::Register(*this);
}

void Collider::OnDisable() {
  physics_detail::Unregister(*this);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
  World* world = CurrentWorld(false);
  return world && world->Raycast(origin, direction, hit, maxDistance, layerMask);
}

// A pair already touching when its layers are set to ignore is left out of the next step's list
// and so gets an Exit then.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warning("IgnoreLayerCollision: layers go from 0 to 31, not {} and {}", layerA, layerB);
    return;
  }
  // Clears or sets one bit. Ignoring 8 and 9 clears bit 9 in row 8 and bit 8 in row 9.
  auto set = [ignore](std::uint32_t& row, int bit) {
    row = ignore ? row & ~(1u << bit) : row | (1u << bit);
  };
  set(LayerMatrix()[layerA], layerB);
  set(LayerMatrix()[layerB], layerA);
}

// Layers out of range are reported as not ignored, without a warning.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !(LayerMatrix()[layerA] & (1u << layerB));
}

// An extra call counts as a full step: a pair that got Enter gets Stay if it still touches.
void Physics::Step() {
  if (World* world = CurrentWorld(false)) world->Step();
}

std::size_t Physics::colliderCount() {
  World* world = CurrentWorld(false);
  return world ? world->size() : 0;
}

}  // namespace pelko
