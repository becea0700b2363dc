#include "Placements.h"

#include "ombrel.h"

#include <algorithm>
#include <cmath>

namespace undo {
namespace {

// Turning or scaling back leaves only rounding behind; a larger difference is
// an edit made since that no record holds (a camera moved in its panel), which
// writing the old numbers would silently undo as well.
bool onlyRounding(const double* now, const double* recorded, std::size_t n, double relative = 1e-9) {
    double size = 1;
    for (std::size_t i = 0; i < n; ++i) size = std::max(size, std::fabs(recorded[i]));
    const double tolerance = relative * size;
    for (std::size_t i = 0; i < n; ++i)
        if (!(std::fabs(now[i] - recorded[i]) <= tolerance)) return false;
    return true;
}

// A way there and back (+1 then -1, a turn and its reverse) leaves a few units in
// the last place; the smallest edit the dialogs make (a turn by 1e-7 degrees)
// moves a thousand times more.
constexpr double kRoundTrip = 1e-12;

}  // namespace

void Placements::AddEntity(int32_t handle) {
    // The count comes from the engine's kept totals; the reading is the one pass.
    const int32_t n = OMBREL_ext_get_placement(handle, nullptr, 0);
    if (n < 0) return;
    Entity e{handle, n, TakeValues(static_cast<std::size_t>(n))};
    if (OMBREL_ext_get_placement(handle, e.values.get(), n) != n) return;
    entities_.push_back(std::move(e));
}

void Placements::AddPoint(int32_t point) {
    Point p{point, {0, 0, 0}};
    if (OMBREL_point_get_xyz(point, p.at.data()) != 0) return;
    points_.push_back(p);
}

namespace {

template <class Now>
Now nowFrom(bool readable, bool rounding) {
    return !readable ? Now::Unreadable : rounding ? Now::Near : Now::Moved;
}

}  // namespace

Placements::Now Placements::NowOf(const Entity& e) {
    const auto size = static_cast<std::size_t>(e.count);
    const ValueArray values = TakeValues(size);
    const bool readable = OMBREL_ext_get_placement(e.handle, values.get(), e.count) == e.count;
    return nowFrom<Now>(readable, readable && onlyRounding(values.get(), e.values.get(), size));
}

Placements::Now Placements::NowOf(const Point& p) {
    Point3d at = {0, 0, 0};
    const bool readable = OMBREL_point_get_xyz(p.handle, at.data()) == 0;
    return nowFrom<Now>(readable, readable && onlyRounding(at.data(), p.at.data(), 3));
}

void Placements::Restore(const std::vector<bool>* sure) const {
    // The marks name the same entities and points only when read from as many.
    if (sure && sure->size() != entities_.size() + points_.size()) sure = nullptr;
    // Each is read just before it is written: writing a group writes the points
    // of the groups it holds that come after it.
    std::size_t i = 0;
    const auto writes = [&](Now now) {
        const bool stood = sure && (*sure)[i++];
        return now == Now::Near || (now == Now::Moved && stood);
    };
    for (const Entity& e : entities_)
        if (writes(NowOf(e))) OMBREL_ext_set_placement(e.handle, e.values.get(), e.count);
    for (const Point& p : points_)
        if (writes(NowOf(p))) OMBREL_point_set_xyz(p.handle, p.at.data());
}

std::vector<bool> Placements::Standing() const {
    std::vector<bool> standing;
    standing.reserve(entities_.size() + points_.size());
    for (const Entity& e : entities_) standing.push_back(NowOf(e) == Now::Near);
    for (const Point& p : points_) standing.push_back(NowOf(p) == Now::Near);
    return standing;
}

bool Placements::SameItems(const Placements& other) const {
    if (other.entities_.size() != entities_.size() || other.points_.size() != points_.size()) return false;
    for (std::size_t i = 0; i < entities_.size(); ++i)
        if (other.entities_[i].handle != entities_[i].handle || other.entities_[i].count != entities_[i].count)
            return false;
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (other.points_[i].handle != points_[i].handle) return false;
    return true;
}

bool Placements::WithinRoundingOf(const Placements& now) const {
    if (now.entities_.size() != entities_.size() || now.points_.size() != points_.size()) return false;
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        const Entity &was = entities_[i], &is = now.entities_[i];
        if (is.handle != was.handle || is.count != was.count) return false;
        if (!onlyRounding(is.values.get(), was.values.get(), static_cast<std::size_t>(was.count), kRoundTrip))
            return false;
    }
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const Point &was = points_[i], &is = now.points_[i];
        if (is.handle != was.handle || !onlyRounding(is.at.data(), was.at.data(), 3, kRoundTrip)) return false;
    }
    return true;
}

}  // namespace undo
