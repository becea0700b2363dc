/*
 * Holds each kind's panel setup and the checks and counts that decide whether a primitive may be
 * built, then runs the build. CreatePrimitive goes from FindKindSetup to Refusal, then asks
 * RoomForObjects about ObjectCount, then takes a SelectionBefore snapshot and runs the kind's
 * builder under a wait state; a build that succeeds is recorded with RecordCreation. When
 * BuildStopped or bad_alloc escapes, the undo stack's top, compared with what it was before, tells
 * whether the record was made, and only then is the builder's new group left in place. Each
 * take-back step runs through TakeBackStep.
 */
#include "CreatePanel.h"

#include "CreationRecord.h"
#include "TakingBack.h"

#include "core/Globals.h"
#include "core/Maths.h"
#include "core/MemoryShortage.h"
#include "core/ObjectRoom.h"
#include "core/WindowProcedures.h"
#include "platform/NumericField.h"
#include "platform/error_trap.h"
#include "platform/prompts.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/SharedObjects.h"

#include <new>
#include <optional>

namespace geometry {
namespace {

// A hidden field still keeps a value and a caption; the round shapes' hidden "Cap Segs" caption is
// what Refusal names when that count is out of range.
constexpr PanelField hidden(double value, const char* caption = "") { return {false, caption, value}; }
constexpr PanelField shown(const char* caption, double value) { return {true, caption, value}; }

// Looked up by name in FindKindSetup, so this order need not match kPrimitiveKinds. The minimums
// are per count index: 3 sides for the cylinder and cone, 3 segments and 3 sides for the torus.
constexpr KindSetup kSetups[] = {
    {"PLANE", {hidden(0), shown("Width", 100), shown("Height", 100)},
     {hidden(0), shown("Width Segs", 1), shown("Height Segs", 1)}, {1, 1, 1}},
    {"BOX", {shown("Depth", 100), shown("Width", 100), shown("Height", 100)},
     {shown("Depth Segs", 1), shown("Width Segs", 1), shown("Height Segs", 1)}, {1, 1, 1}},
    {"SPHERE", {hidden(0), hidden(0), shown("Radius", 100)}, {shown("Segments", 9), hidden(0), hidden(0)}, {1, 1, 1}},
    {"CYLINDER", {hidden(0), shown("Radius", 100), shown("Height", 300)},
     {hidden(0, "Cap Segs"), shown("Sides", 10), shown("Height Segs", 1)}, {1, 3, 1}},
    {"CONE", {hidden(0), shown("Radius", 100), shown("Height", 200)},
     {hidden(0, "Cap Segs"), shown("Sides", 10), shown("Height Segs", 1)}, {1, 3, 1}},
    {"TORUS", {hidden(0), shown("Radius1", 200), shown("Radius2", 60)},
     {shown("Segments", 10), shown("Sides", 8), hidden(0)}, {3, 3, 1}},
};

// Which fields a kind's builder takes, by index.
struct UsedFields {
    std::array<bool, 3> dims, counts;
};

// Mirrors the indices that build passes to each builder, so Refusal checks exactly the fields a
// builder reads; an unknown kind gets all false.
UsedFields usedFields(const std::string& kind) {
    if (kind == "BOX") return {{true, true, true}, {true, true, true}};
    if (kind == "PLANE") return {{false, true, true}, {false, true, true}};
    if (kind == "SPHERE") return {{false, false, true}, {true, false, false}};
    if (kind == "CYLINDER" || kind == "CONE") return {{false, true, true}, {true, true, true}};
    if (kind == "TORUS") return {{false, true, true}, {true, true, false}};
    return {};
}

// Halves go to the even neighbour before the cast: 2.5 gives 2 and 3.5 gives 4.
int32_t whole(double count) { return static_cast<int32_t>(Maths::RoundHalfEven(count)); }

std::string invalid(const std::string& what) { return "Invalid Parameter - " + what; }

// What the user asked for, in words: "make a box of 6 polygons".
std::string asked(const std::string& kind, const PanelValues& values) {
    // Box counts 1, 1, 1 give PolygonCount 2 * (1 + 1 + 1) = 6, hence "make a box of 6 polygons".
    return "make a " + QString::fromStdString(kind).toLower().toStdString() + " of " +
           core::Counted(PolygonCount(kind, values), "polygon");
}

// The kind's builder.
PrimitiveBuilder& builderOf(PrimitiveBuilders& builders, const std::string& kind) {
    // Any word not matched falls through to the torus; CreatePrimitive calls this only after
    // FindKindSetup has accepted the kind.
    if (kind == "BOX") return builders.Box;
    if (kind == "PLANE") return builders.Plane;
    if (kind == "SPHERE") return builders.Sphere;
    if (kind == "CYLINDER") return builders.Cylinder;
    if (kind == "CONE") return builders.Cone;
    return builders.Torus;
}

// The kind's builder run with the panel's values; false when it refused them.
bool build(PrimitiveBuilders& builders, const std::string& kind, const PanelValues& values) {
    const auto& d = values.dims;
    const auto c = [&](std::size_t i) { return whole(values.counts[i]); };
    // Plane, cylinder, cone and torus skip dimension 0, and the plane also skips count 0, as the
    // hidden fields in kSetups show.
    if (kind == "BOX") return builders.Box.Create(d[0], d[1], d[2], c(0), c(1), c(2));
    if (kind == "PLANE") return builders.Plane.Create(d[1], d[2], c(1), c(2));
    if (kind == "SPHERE") return builders.Sphere.Create(d[2], c(0));
    if (kind == "CYLINDER") return builders.Cylinder.Create(d[1], d[2], c(0), c(1), c(2));
    if (kind == "CONE") return builders.Cone.Create(d[1], d[2], c(0), c(1), c(2));
    if (kind == "TORUS") return builders.Torus.Create(d[1], d[2], c(0), c(1));
    return false;
}

}  // namespace

const KindSetup* FindKindSetup(const std::string& kind) {
    for (const KindSetup& s : kSetups)
        if (kind == s.kind) return &s;
    return nullptr;
}

// "2.5" with minimum 1 gives 2; "0.4" with minimum 3 gives 3.
std::optional<double> AcceptCountText(const QString& text, int32_t minimum) {
    double value = 0;
    if (!platform::ReadValue(text, platform::kWholeNumbers, value)) return std::nullopt;
    value = Maths::RoundHalfEven(value);
    return value < minimum ? minimum : value;
}

// Value 1 stepped by -1 with minimum 1 stays 1.
double StepValue(double value, int position, double minimum) {
    value += position;
    return value < minimum ? minimum : value;
}

int64_t PolygonCount(const std::string& kind, const PanelValues& values) {
    const auto c = [&](int i) { return static_cast<int64_t>(values.counts[static_cast<std::size_t>(i)]); };
    // Box counts 2, 3, 4 give 2 * (6 + 12 + 8) = 52 quads; a sphere of 9 segments gives 2 * 10 *
    // 10 = 200.
    if (kind == "BOX") return 2 * (c(0) * c(1) + c(1) * c(2) + c(0) * c(2));
    if (kind == "PLANE") return c(1) * c(2);
    if (kind == "SPHERE") return 2 * (c(0) + 1) * (c(0) + 1);
    // Side quads plus two caps (sides 10, height segs 1: 12); the cone has one cap (11).
    if (kind == "CYLINDER") return c(1) * c(2) + 2;
    if (kind == "CONE") return c(1) * c(2) + 1;
    if (kind == "TORUS") return c(0) * c(1);
    return 0;
}

int64_t ObjectCount(const std::string& kind, const PanelValues& values) {
    const auto c = [&](int i) { return static_cast<int64_t>(values.counts[static_cast<std::size_t>(i)]); };
    // The group, then each face and its corners: four unless said otherwise.
    const int64_t quads = 1 + 5 * PolygonCount(kind, values);
    // A sphere's faces at its poles are triangles.
    if (kind == "SPHERE") return quads - 4 * (c(0) + 1);
    // The caps are one polygon of `sides` corners each.
    if (kind == "CYLINDER") return quads + 2 * (c(1) - 4);
    // The top ring closes on the apex with triangles; the base is one polygon.
    if (kind == "CONE") return quads - c(1) + (c(1) - 4);
    return quads;
}

// An unknown kind gives "", so it must be checked apart from this, as CreatePrimitive does.
std::string Refusal(const std::string& kind, const PanelValues& values) {
    const KindSetup* setup = FindKindSetup(kind);
    if (!setup) return "";
    const UsedFields used = usedFields(kind);
    // A dimension of 0 makes coinciding faces or divides by zero.
    for (std::size_t i = 0; i < 3; ++i)
        if (used.dims[i] && values.dims[i] == 0) return invalid(setup->dims[i].caption);
    for (std::size_t i = 0; i < 3; ++i)
        if (used.counts[i] && !(values.counts[i] <= kMaxCount)) return invalid(setup->counts[i].caption);
    // Box counts of 1000 each give 6,000,000 polygons, far above the limit.
    if (PolygonCount(kind, values) > kMaxPrimitivePolygons) return invalid("Too many polygons.");
    return "";
}

bool CreatePrimitive(PrimitiveBuilders& builders, const std::string& kind, const PanelValues& values) {
    using namespace Globals;
    // An unknown kind returns false with no message.
    if (!FindKindSetup(kind)) return false;
    if (const std::string refusal = Refusal(kind, values); !refusal.empty()) {
        platform::msgBox(refusal, platform::MsgButtons::OK, platform::MsgIcon::Information);
        return false;
    }
    if (!core::RoomForObjects(ObjectCount(kind, values))) return false;
    auto& history = undo::Shared(UndoRedoStack, "The undo history");
    // The top of the undo stack before the build; a different top afterwards means RecordCreation
    // pushed its entry.
    const ActionUndoRedo* last = history.Retrive();
    WaitState wait;
    std::optional<SelectionBefore> before;
    const PrimitiveBuilder& builder = builderOf(builders, kind);
    // StartGroup resets the handle to 0 first, so made equals earlier only when the stop came
    // before StartGroup ran, and a group from an earlier build is never taken back.
    const int32_t earlier = builder.MadeGroup();  // the group of the builder's last build, kept
    std::string stopped;
    bool built = false;
    try {
        // Inside the try because copying the selections may throw bad_alloc; before then stays
        // empty and no restore is attempted.
        before.emplace();
        built = build(builders, kind, values);
        // The builder made the new group the selection and the old one the previous.
        if (built) RecordCreation();
    } catch (const BuildStopped& e) {
        stopped = e.what();
    } catch (const std::bad_alloc&) {
        stopped = "not enough memory";
    }
    // Without a stop, false means the builder refused its values, for example too many sides.
    if (stopped.empty()) return built;
    // Stopped before its record: what was made goes, the selection comes back.
    const bool recorded = history.Retrive() != last;
    // Steps that run out of memory themselves are skipped by TakeBackStep, so every later step
    // still runs.
    if (const int32_t made = builder.MadeGroup(); !recorded && made != 0 && made != earlier)
        TakeBackStep([&] { TakeBackGroups({made}); });
    if (!recorded && before) TakeBackStep([&] { before->Restore(); });
    TakeBackStep([] { UpdateCameras(); });
    // The wait state ends before any message is shown.
    wait.end();
    // A reason other than memory goes on as an editor error once the take-back is done.
    if (!core::ShortOfMemory(stopped)) throw platform::EditorError(stopped);
    core::ShowNotEnoughMemory(asked(kind, values), recorded ? "it was made and can be undone" : "nothing was made");
    return recorded;
}

}  // namespace geometry
