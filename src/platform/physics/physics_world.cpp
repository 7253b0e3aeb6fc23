#include "platform/physics/physics_world.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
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
constexpr float kFlatDepth = 1000;

int LayerOf(const Collider& collider) {
  const int layer = collider.gameObject().layer;
  return layer >= 0 && layer < 32 ? layer : 0;
}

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

struct Body {
  Ref<Collider> collider;
  std::unique_ptr<btCollisionShape> shape;
  btVector3 dimensions{0, 0, 0};  // what the shape was made for
  std::unique_ptr<btCollisionObject> object;
};

struct Contact {
  Ref<Collider> a, b;
  bool trigger = false;
};

enum class Phase { Enter, Stay, Exit };

struct Event {
  Ref<Collider> self, other;
  bool trigger;
  Phase phase;
};

void Deliver(const Event& event) {
  Collider* self = event.self.Get();
  Collider* other = event.other.Get();
  if (!self || !other) return;
  for (const auto& component : self->gameObject().components()) {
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

class World {
 public:
  World() = default;
  ~World() {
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
    Sync(body);
    const int group = collider.shape() == ColliderShape::Box2D ? kGroup2d : kGroup3d;
    world_.addCollisionObject(body.object.get(), group, group);
  }

  void Remove(Collider& collider) {
    auto found = bodies_.find(collider.worldId);
    collider.worldId = 0;
    if (found == bodies_.end()) return;
    world_.removeCollisionObject(found->second.object.get());
    const std::uint64_t id = found->first;
    bodies_.erase(found);
    std::erase_if(contacts_, [id](const auto& item) {
      return item.first.first == id || item.first.second == id;
    });
  }

  void SyncAll() {
    for (auto& [id, body] : bodies_) Sync(body);
    world_.updateAabbs();
  }

  void Step() {
    SyncAll();
    world_.performDiscreteCollisionDetection();
    std::map<std::pair<std::uint64_t, std::uint64_t>, Contact> now;
    btDispatcher& dispatcher = *world_.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
      if (!Touching(manifold)) continue;
      auto* a = static_cast<Collider*>(manifold.getBody0()->getUserPointer());
      auto* b = static_cast<Collider*>(manifold.getBody1()->getUserPointer());
      if (!a || !b || &a->gameObject() == &b->gameObject()) continue;
      if (!(LayerMatrix()[LayerOf(*a)] & (1u << LayerOf(*b)))) continue;
      if (a->worldId > b->worldId) std::swap(a, b);
      now[{a->worldId, b->worldId}] = {a, b, a->isTrigger || b->isTrigger};
    }
    std::vector<Event> events;
    for (const auto& [key, contact] : now) {
      const Phase phase = contacts_.contains(key) ? Phase::Stay : Phase::Enter;
      events.push_back({contact.a, contact.b, contact.trigger, phase});
      events.push_back({contact.b, contact.a, contact.trigger, phase});
    }
    for (const auto& [key, contact] : contacts_) {
      if (now.contains(key)) continue;
      events.push_back({contact.a, contact.b, contact.trigger, Phase::Exit});
      events.push_back({contact.b, contact.a, contact.trigger, Phase::Exit});
    }
    contacts_ = std::move(now);
    for (const Event& event : events) Deliver(event);
  }

  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    const float length = direction.Length();
    if (length <= 0 || bodies_.empty()) return false;
    SyncAll();
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction * (reach / length));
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
    hit.distance = result.m_hitFractions[best] * reach;
    return true;
  }

  [[nodiscard]] std::size_t size() const { return bodies_.size(); }

 private:
  static bool Touching(const btPersistentManifold& manifold) {
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
      if (manifold.getContactPoint(i).getDistance() <= 0) return true;
    }
    return false;
  }

  static void Sync(Body& body) {
    Collider* collider = body.collider.Get();
    if (!collider) return;
    const Transform& transform = collider->transform();
    const Vec3 scale = Abs(transform.lossyScale());
    Vec3 center;
    btVector3 dimensions;
    switch (collider->shape()) {
      case ColliderShape::Box: {
        const auto& box = static_cast<const BoxCollider&>(*collider);
        center = box.center;
        dimensions = ToBt(Abs(box.size * scale) * 0.5f);
        break;
      }
      case ColliderShape::Sphere: {
        const auto& sphere = static_cast<const SphereCollider&>(*collider);
        center = sphere.center;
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
    dimensions.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
    if (!body.shape || body.dimensions != dimensions) {
      if (collider->shape() == ColliderShape::Sphere) {
        body.shape = std::make_unique<btSphereShape>(dimensions.x());
      } else {
        body.shape = std::make_unique<btBoxShape>(dimensions);
        // Bullet's default margin would round off small boxes (spawn points are 0.05).
        body.shape->setMargin(std::min(0.04f, dimensions.minAxis() * 0.1f));
      }
      body.dimensions = dimensions;
      body.object->setCollisionShape(body.shape.get());
    }
    Vec3 position = transform.position() + transform.rotation().Rotate(center * scale);
    if (collider->shape() == ColliderShape::Box2D) position.z = 0;
    const Quat r = transform.rotation();
    body.object->setWorldTransform(btTransform(btQuaternion(r.x, r.y, r.z, r.w), ToBt(position)));
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &configuration_};
  std::unordered_map<std::uint64_t, Body> bodies_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Contact> contacts_;
  std::uint64_t nextId_ = 1;
};

// The current engine's world, made (with its frame hook) on first use; it goes with the
// engine.
World* CurrentWorld(bool create) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return nullptr;
  if (World* world = engine->FindService<World>()) return world;
  if (!create) return nullptr;
  World& world = engine->AddService(std::make_shared<World>());
  engine->AddHook(FrameHook::Input, [&world] { world.Step(); });
  return &world;
}

}  // namespace

void physics_detail::Register(Collider& collider) {
  if (World* world = CurrentWorld(true)) world->Add(collider);
}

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

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warning("IgnoreLayerCollision: layers go from 0 to 31, not {} and {}", layerA, layerB);
    return;
  }
  auto set = [ignore](std::uint32_t& row, int bit) {
    row = ignore ? row & ~(1u << bit) : row | (1u << bit);
  };
  set(LayerMatrix()[layerA], layerB);
  set(LayerMatrix()[layerB], layerA);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !(LayerMatrix()[layerA] & (1u << layerB));
}

void Physics::Step() {
  if (World* world = CurrentWorld(false)) world->Step();
}

std::size_t Physics::colliderCount() {
  World* world = CurrentWorld(false);
  return world ? world->size() : 0;
}

}  // namespace pelko
