/*
 * The steps all builders share: the engine face sink, starting and finishing the group, quad grids
 * and face names. A builder calls StartGroup, then BeginFace, Corner and EndFace through sink_ for
 * each face, then FinishGroup. Every builder made without a sink shares one static EngineFaceSink.
 */
#include "PrimitiveBuilder.h"

#include "RandomColour.h"

#include "core/EngineReason.h"
#include "core/Globals.h"
#include "core/Maths.h"
#include "core/SelectionChange.h"
#include "core/StringProcedures.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"
#include "platform/prompts.h"

#include "ombrel.h"

#include <cmath>

namespace geometry {
namespace {

double roundTo10(double x) {
    // + 0.0: a value rounding to zero is +0, never -0.
    return Maths::RoundHalfEven(x * 1e10) / 1e10 + 0.0;
}

EngineFaceSink& engineSink() {
    static EngineFaceSink sink;
    return sink;
}

}  // namespace

void EngineFaceSink::Stop() {
    // Read before the delete, so the reason is the failed call's and not the delete's.
    const std::string reason = core::EngineReason();
    // Outside the group nothing would ever take it back.
    if (polygon_ != 0 && OMBREL_polygon_get_group(polygon_) == 0) OMBREL_polygon_delete(polygon_);
    polygon_ = 0;
    throw BuildStopped(reason);
}

void EngineFaceSink::BeginFace() {
    polygon_ = OMBREL_polygon_create();
    // With polygon_ at 0, Stop deletes nothing.
    if (polygon_ == 0) Stop();
}

void EngineFaceSink::AddCorner(const PolyPointRec& rec, const Point3d& normal) {
    const int32_t point = OMBREL_polygon_add_point(polygon_, rec.data());
    if (point == 0 || OMBREL_point_set_normal(point, normal.data()) < 0) Stop();
}

void EngineFaceSink::EndFace(int32_t group, bool flip) {
    // When the group is set but adding to the engine fails, the polygon is in the group, so Stop
    // keeps it.
    if (OMBREL_polygon_set_group(polygon_, group) < 0 || OMBREL_engine_add_polygon(polygon_) < 0) Stop();
    if (flip && OMBREL_polygon_flip_visible_side(polygon_) < 0) Stop();
}

std::string GetNewGrpName(const std::string& kindWord) {
    return Globals::FirstFreeName(kindWord, false, [](const std::string& name) {
        // A name counts as taken when the engine finds a group by it.
        return OMBREL_group_get_using_name(name.c_str()) != 0;
    });
}

double RoundedCos(double angle) { return roundTo10(std::cos(angle)); }
double RoundedSin(double angle) { return roundTo10(std::sin(angle)); }

// The reference is bound for the builder's life, so a given sink must outlive the builder.
PrimitiveBuilder::PrimitiveBuilder(FaceSink* sink) : sink_(sink ? *sink : engineSink()) {}

void PrimitiveBuilder::StartGroup(const char* kindWord) {
    // Cleared first so that a failed name or create leaves MadeGroup at 0; if only setting the
    // father fails, the handle stays and the group is taken back.
    GrpHandle = 0;
    GrpName = GetNewGrpName(kindWord);
    GrpHandle = OMBREL_group_create(GrpName.c_str());
    if (GrpHandle == 0) StopWithEngineReason();
    Checked(OMBREL_group_set_father_group(GrpHandle, Globals::RootGrp));
}

void PrimitiveBuilder::FinishGroup() {
    using namespace Globals;
    NameFaces();
    const auto rgb = RandomColour(BuilderRandom());
    Checked(OMBREL_group_set_color(GrpHandle, rgb.data()));
    core::callHook(core::windowHooks().addGroupNode, GrpHandle, RootGrp);
    // The old selection becomes the previous one before the new group replaces it.
    SetPrevSelEntityToCurrSelEntity();
    CurrSelEntityType = SelGroup;
    CurrSelEntityHandle = GrpHandle;
    ThingsToDoOnSelectedEntityChange();
    UpdateStatusBar();
    UpdateCameras();
}

bool PrimitiveBuilder::RefusesSides(int32_t sides) {
    // 100 sides pass; 101 are refused.
    if (sides <= MaxRoundSides) return false;
    platform::msgBox("Only Cylinders with a max of 100 sides are supported.", platform::MsgButtons::OK,
                     platform::MsgIcon::Information);
    return true;
}

void PrimitiveBuilder::Grid(const Point3d& start, const GridFace& f) {
    // uAlongInner off with na 2: ta takes 1 and then 0.5, so the outer texture values run 1, 0.5,
    // 0. The flipped order reverses the winding.
    const double first = f.uAlongInner ? 0.0 : 1.0;
    const double da = (f.uAlongInner ? 1.0 : -1.0) / f.na;
    const double db = (f.uAlongInner ? 1.0 : -1.0) / f.nb;
    auto at = [&](int32_t p, int32_t q) {
        Point3d pos = start;
        pos[static_cast<std::size_t>(f.a)] = start[static_cast<std::size_t>(f.a)] + p * f.ea;
        pos[static_cast<std::size_t>(f.b)] = start[static_cast<std::size_t>(f.b)] + q * f.eb;
        return pos;
    };
    double ta = first;
    for (int32_t p = 0; p < f.na; ++p) {
        double tb = first;
        for (int32_t q = 0; q < f.nb; ++q) {
            struct GridCorner {
                int32_t dp, dq;
            };
            static constexpr GridCorner kUnflipped[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            static constexpr GridCorner kFlipped[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            BeginFace();
            for (int k = 0; k < 4; ++k) {
                const GridCorner c = (f.flip ? kFlipped : kUnflipped)[k];
                const double outer = c.dp ? ta + da : ta;
                const double inner = c.dq ? tb + db : tb;
                const double u = f.uAlongInner ? inner : outer;
                const double v = f.uAlongInner ? outer : inner;
                // Only the second corner of each quad takes secondSixth; the rest take 100.
                Corner(at(p + c.dp, q + c.dq), u, v, k == 1 ? f.secondSixth : 100.0, f.normal);
            }
            EndFace();
            tb += db;
        }
        ta += da;
    }
}

void PrimitiveBuilder::NameFaces() {
    const std::string prefix = GrpName + "_Face";
    int32_t k = 0;
    // Names follow the group's polygon order: _Face000, _Face001 and so on.
    for (int32_t p = OMBREL_group_get_first_polygon(GrpHandle); p != 0; p = OMBREL_group_get_next_polygon(GrpHandle, p)) {
        const std::string name = prefix + Globals::ZeroPad(k, 3);
        Checked(OMBREL_polygon_set_name(p, name.c_str()));
        ++k;
    }
}

}  // namespace geometry
