// Bullet backend: colliders and trigger sensors, the step, and the pair events pulled after it.
#include "engine/physics/PhysicsWorldBullet.h"

#include <algorithm>

namespace engine::physics::bullet {

// --- colliders -------------------------------------------------------------------------------

ColliderHandle BulletWorld::ColliderCreate(const ColliderDef& def) {
    if (Locked("ColliderCreate")) return {};
    const ShapeRec* s = shapes.Get(def.shape);
    BodyRec* b = bodies.Get(def.body);
    if (!s || !b) {
        Debug::LogWarning("Physics: ColliderCreate needs a live shape and body");
        return {};
    }
    if (!def.isTrigger && s->type == ShapeType::Mesh && b->type == BodyType::Dynamic)
        Debug::LogWarning(
            "Physics: a non-convex mesh collider on a dynamic body collides with nothing static");
    ColliderRec rec;
    rec.body = def.body;
    rec.shapeHandle = def.shape;
    rec.shape = s->shape;
    rec.local = {def.localPosition, def.localRotation};
    rec.trigger = def.isTrigger;
    rec.layer = def.layer & 31;
    rec.userData = def.userData;
    ColliderHandle h = colliders.Create(std::move(rec));
    ColliderRec& c = *colliders.Get(h);
    c.info = ObjInfo{ObjKind::Trigger, b->type, true, false, c.layer, def.body, h, {}, 1u << c.layer};
    b->colliders.push_back(h);
    if (c.trigger)
        RefreshSensor(c);
    else
        RebuildBody(def.body, *b);
    return h;
}

void BulletWorld::ColliderDestroy(ColliderHandle h) {
    if (Locked("ColliderDestroy")) return;
    ColliderRec* c = colliders.Get(h);
    if (!c) {
        Debug::LogWarning("Physics: ColliderDestroy on a stale collider handle");
        return;
    }
    EndPairsOf(h.Key());
    RemoveSensor(*c);
    BodyHandle bh = c->body;
    bool solid = !c->trigger && c->enabled;
    // The body lets go of the shape before the record (which owns it) goes away.
    if (BodyRec* b = bodies.Get(bh)) {
        std::erase(b->colliders, h);
        if (solid) RebuildBody(bh, *b);
    }
    colliders.Destroy(h);
}

BodyHandle BulletWorld::ColliderGetBody(ColliderHandle h) const {
    const ColliderRec* c = colliders.Get(h);
    return c ? c->body : BodyHandle{};
}

void BulletWorld::ColliderSetShape(ColliderHandle h, ShapeHandle shape) {
    if (Locked("ColliderSetShape")) return;
    ColliderRec* c = colliders.Get(h);
    const ShapeRec* s = shapes.Get(shape);
    if (!c || !s) {
        Debug::LogWarning("Physics: ColliderSetShape needs a live collider and shape");
        return;
    }
    std::shared_ptr<btCollisionShape> old = c->shape;  // alive until the body uses the new one
    c->shape = s->shape;
    c->shapeHandle = shape;
    if (c->trigger)
        RefreshSensor(*c);
    else if (BodyRec* b = bodies.Get(c->body))
        RebuildBody(c->body, *b);
}

void BulletWorld::ColliderSetLocalPose(ColliderHandle h, const Pose& local) {
    if (Locked("ColliderSetLocalPose")) return;
    ColliderRec* c = colliders.Get(h);
    if (!c) return;
    c->local = local;
    if (c->trigger)
        RefreshSensor(*c);
    else if (BodyRec* b = bodies.Get(c->body))
        RebuildBody(c->body, *b);
}

void BulletWorld::ColliderSetTrigger(ColliderHandle h, bool isTrigger) {
    if (Locked("ColliderSetTrigger")) return;
    ColliderRec* c = colliders.Get(h);
    if (!c || c->trigger == isTrigger) return;
    EndPairsOf(h.Key());  // a pair changes kind: collision pairs end, trigger pairs start afresh
    c->trigger = isTrigger;
    RefreshSensor(*c);
    if (BodyRec* b = bodies.Get(c->body)) RebuildBody(c->body, *b);
}

void BulletWorld::ColliderSetEnabled(ColliderHandle h, bool enabled) {
    if (Locked("ColliderSetEnabled")) return;
    ColliderRec* c = colliders.Get(h);
    if (!c || c->enabled == enabled) return;
    if (!enabled) EndPairsOf(h.Key());
    c->enabled = enabled;
    if (c->trigger)
        RefreshSensor(*c);
    else if (BodyRec* b = bodies.Get(c->body))
        RebuildBody(c->body, *b);
}

void BulletWorld::RemoveSensor(ColliderRec& c) {
    if (!c.sensor) return;
    dynamics->removeCollisionObject(c.sensor.get());
    c.sensor.reset();
}

void BulletWorld::RefreshSensor(ColliderRec& c) {
    RemoveSensor(c);
    if (!c.trigger || !c.enabled) return;
    c.sensor = std::make_unique<btCollisionObject>();
    c.sensor->setCollisionShape(c.shape.get());
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= c.info.motion == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                               : btCollisionObject::CF_KINEMATIC_OBJECT;
    c.sensor->setCollisionFlags(flags);
    // Sensors never sleep: a body resting inside one keeps its overlap (Bullet skips pairs of
    // two sleeping objects).
    c.sensor->forceActivationState(DISABLE_DEACTIVATION);
    c.sensor->setUserPointer(&c.info);
    c.sensor->setWorldTransform(ColliderWorldTransform(c));
    dynamics->addCollisionObject(c.sensor.get(), int(1u << c.layer), -1);
}

void BulletWorld::SyncSensors(const BodyRec& b) {
    for (ColliderHandle ch : b.colliders) {
        ColliderRec* c = colliders.Get(ch);
        if (!c || !c->sensor) continue;
        c->sensor->setWorldTransform(ColliderWorldTransform(*c));
        dynamics->updateSingleAabb(c->sensor.get());
    }
}

// --- step ------------------------------------------------------------------------------------

void BulletWorld::Step(float dt) {
    if (locked || !(dt > 0)) return;
    locked = true;
    ++stepIndex;
    if (nonStaticDirty) {
        nonStatic.clear();
        bodies.ForEach([&](BodyHandle h, BodyRec& b) {
            if (b.type != BodyType::Static) nonStatic.push_back(h);
        });
        nonStaticDirty = false;
    }
    RecordPreStepVelocities();
    // maxSubSteps 0: exactly one step of dt (the caller owns the fixed-step clock).
    dynamics->stepSimulation(dt, 0);
    // Bullet's rest clock counts up while a body is slow and is compared with one world-wide time;
    // a body that should sleep sooner has its clock run faster, so that its island still decides.
    for (BodyHandle h : nonStatic) {
        const BodyRec* b = bodies.Get(h);
        if (!b || b->restTimeToSleep <= 0 || !b->rb->isActive()) continue;
        const btScalar rest = b->rb->getDeactivationTime();
        if (rest > 0) b->rb->setDeactivationTime(rest + dt * (gDeactivationTime / b->restTimeToSleep - 1));
    }
    for (BodyHandle h : nonStatic)
        if (const BodyRec* b = bodies.Get(h); b && (b->rb->isActive() || b->activeBefore)) SyncSensors(*b);
    CollectMoved();
    CollectContacts();
    locked = false;
}

void BulletWorld::RecordPreStepVelocities() {
    for (BodyHandle h : nonStatic) {
        BodyRec* b = bodies.Get(h);
        if (!b) continue;
        b->prevLinear = b->rb->getLinearVelocity();
        b->prevAngular = b->rb->getAngularVelocity();
        b->activeBefore = b->rb->isActive();
    }
}

void BulletWorld::CollectMoved() {
    moved.clear();
    for (BodyHandle h : nonStatic) {
        const BodyRec* b = bodies.Get(h);
        if (!b || b->type != BodyType::Dynamic) continue;
        // A body that fell asleep in this step still moved during it.
        if (!b->rb->isActive() && !b->activeBefore) continue;
        moved.push_back({h, b->userData, FromBt(BodyOriginTransform(*b))});
    }
}

Participant BulletWorld::Resolve(const btCollisionObject* obj, int partId, int index) const {
    auto* info = static_cast<const ObjInfo*>(obj->getUserPointer());
    if (!info) return {};
    if (info->kind == ObjKind::Character) {
        const CharacterRec* c = characters.Get(info->character);
        return c ? Participant{{}, info->character, c->def.userData, {}} : Participant{};
    }
    if (info->kind == ObjKind::Trigger) {
        const ColliderRec* c = colliders.Get(info->collider);
        return c ? Participant{info->collider, {}, c->userData, c->body} : Participant{};
    }
    const BodyRec* b = bodies.Get(info->body);
    if (!b) return {};
    ColliderHandle ch = b->directCollider;
    if (!ch && !b->compoundChildren.empty()) {
        // A compound reports its child index with part -1; a mesh child overwrites both with its
        // own part and triangle, and then the first mesh child is the best guess.
        if (partId == -1 && index >= 0 && size_t(index) < b->compoundChildren.size()) {
            ch = b->compoundChildren[size_t(index)];
        } else {
            ch = b->compoundChildren[0];
            for (ColliderHandle c : b->compoundChildren)
                if (const ColliderRec* rec = colliders.Get(c); rec && rec->shape->isConcave()) {
                    ch = c;
                    break;
                }
        }
    }
    const ColliderRec* c = colliders.Get(ch);
    return c ? Participant{ch, {}, c->userData, info->body} : Participant{};
}

bool BulletWorld::InMask(const btCollisionObject* obj, int partId, int index, uint32_t mask) const {
    Participant p = Resolve(obj, partId, index);
    if (const ColliderRec* c = colliders.Get(p.collider)) return (mask >> c->layer) & 1u;
    if (const CharacterRec* c = characters.Get(p.character)) return (mask >> c->def.layer) & 1u;
    return false;
}

Vector3 BulletWorld::PreStepPointVelocity(const Participant& p, const btVector3& point) const {
    const BodyRec* b = bodies.Get(p.body);
    if (!b || b->type == BodyType::Static) return {};
    // Kinematic bodies get this step's velocity (derived during the step); dynamic bodies the one
    // they hit with, before the solver took it away.
    btVector3 lin = b->type == BodyType::Kinematic ? b->rb->getLinearVelocity() : b->prevLinear;
    btVector3 ang = b->type == BodyType::Kinematic ? b->rb->getAngularVelocity() : b->prevAngular;
    return FromBt(lin + ang.cross(point - b->rb->getCenterOfMassPosition()));
}

void BulletWorld::EndPairsOf(uint64_t key) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->first.first == key || it->first.second == key) {
            const PairState& s = it->second;
            ContactEvent e;
            e.phase = ContactPhase::Exit;
            e.trigger = s.trigger;
            e.userDataA = s.a.userData;
            e.userDataB = s.b.userData;
            e.colliderA = s.a.collider;
            e.colliderB = s.b.collider;
            removalEvents.push_back(e);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
/// Nothing about the object can change by itself: static, or a body asleep.
bool Resting(const btCollisionObject* o) {
    return o->isStaticObject() || !o->isActive();
}
}  // namespace

void BulletWorld::CollectContacts() {
    events.clear();
    points.clear();
    touchList.clear();
    touchIndex.clear();
    touchPoints.clear();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        auto* i0 = static_cast<const ObjInfo*>(m->getBody0()->getUserPointer());
        auto* i1 = static_cast<const ObjInfo*>(m->getBody1()->getUserPointer());
        if (!i0 || !i1 || m->getNumContacts() == 0) continue;
        bool trigger = i0->trigger || i1->trigger;
        if (Resting(m->getBody0()) && Resting(m->getBody1())) {
            // A pair of sleeping (or static) objects keeps touching without events, as it did
            // when it fell asleep; waking up brings its stay calls back.
            const btManifoldPoint& pt = m->getContactPoint(0);
            Participant p0 = Resolve(m->getBody0(), pt.m_partId0, pt.m_index0);
            Participant p1 = Resolve(m->getBody1(), pt.m_partId1, pt.m_index1);
            uint64_t k0 = p0.Key(), k1 = p1.Key();
            if (auto it = pairs.find({std::min(k0, k1), std::max(k0, k1)}); it != pairs.end())
                it->second.step = stepIndex;
            continue;
        }
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Participant p0 = Resolve(m->getBody0(), pt.m_partId0, pt.m_index0);
            Participant p1 = Resolve(m->getBody1(), pt.m_partId1, pt.m_index1);
            if ((!p0.collider && !p0.character) || (!p1.collider && !p1.character)) continue;
            btVector3 normal = pt.m_normalWorldOnB;  // from body 1 towards body 0
            if (p0.Key() > p1.Key()) {
                std::swap(p0, p1);
                normal = -normal;
            }
            auto [it, fresh] = touchIndex.try_emplace({p0.Key(), p1.Key()}, uint32_t(touchList.size()));
            if (fresh) touchList.push_back({p0, p1, trigger, 1e30f, 0});
            Touch& t = touchList[it->second];
            t.minDistance = std::min(t.minDistance, float(pt.getDistance()));
            if (!trigger) {
                ++t.pointCount;
                touchPoints.push_back({it->second,
                                       {FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                        FromBt(normal), float(pt.getDistance())}});
            }
        }
    }
    // Points of one pair may come from several manifolds: group them by pair, in first-seen order.
    std::stable_sort(touchPoints.begin(), touchPoints.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    size_t nextPoint = 0;
    for (const Touch& t : touchList) {
        size_t first = nextPoint;
        nextPoint += t.pointCount;
        auto key = std::make_pair(t.a.Key(), t.b.Key());
        auto it = pairs.find(key);
        // Hysteresis: a pair starts touching within the contact offset and stops a little further out,
        // so a resting contact does not flicker between enter and exit.
        float limit = it == pairs.end() ? kContactOffset : 4 * kContactOffset;
        if (t.minDistance > limit) continue;
        ContactEvent e;
        e.phase = it == pairs.end() ? ContactPhase::Enter : ContactPhase::Stay;
        if (it == pairs.end())
            pairs.emplace(key, PairState{t.a, t.b, t.trigger, stepIndex});
        else
            it->second.step = stepIndex;
        e.trigger = t.trigger;
        e.userDataA = t.a.userData;
        e.userDataB = t.b.userData;
        e.colliderA = t.a.collider;
        e.colliderB = t.b.collider;
        e.firstPoint = uint32_t(points.size());
        e.pointCount = t.pointCount;
        for (size_t k = first; k < nextPoint; ++k)
            points.push_back(touchPoints[k].second);
        if (t.pointCount > 0) {
            btVector3 p = ToBt(touchPoints[first].second.point);
            e.relativeVelocity = PreStepPointVelocity(t.b, p) - PreStepPointVelocity(t.a, p);
        }
        events.push_back(e);
    }
    // Pairs not seen this step ended; report them in key order so that runs repeat exactly.
    std::vector<std::pair<uint64_t, uint64_t>> ended;
    for (const auto& [key, state] : pairs)
        if (state.step != stepIndex) ended.push_back(key);
    std::sort(ended.begin(), ended.end());
    for (const auto& key : ended) {
        const PairState& s = pairs[key];
        ContactEvent e;
        e.phase = ContactPhase::Exit;
        e.trigger = s.trigger;
        e.userDataA = s.a.userData;
        e.userDataB = s.b.userData;
        e.colliderA = s.a.collider;
        e.colliderB = s.b.collider;
        events.push_back(e);
        pairs.erase(key);
    }
}

}  // namespace engine::physics::bullet
