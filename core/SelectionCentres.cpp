/*
 * Recomputes the average centres kept in Globals for the selected points, the selected polygons'
 * centres, the multiple selection's groups, cameras and lights, and the selected track's points.
 * Each is summed into a Mean and written out only when something was counted. The point and
 * polygon lists are read 1-based up to their counts. Group pivots come either from a frames array
 * read in one call by core::ReadGroupFrames or, when that read is refused, from one engine call
 * per group.
 */
#include "SelectionCentres.h"

#include "CoreError.h"
#include "CoreTypes.h"
#include "Globals.h"
#include "GroupFrames.h"
#include "MultipleSelection.h"
#include "TrackProcedures.h"

#include "ombrel.h"

#include <string>
#include <vector>

namespace Globals {
namespace {

class Mean {
public:
    void add(const Point3d& p) {
        for (int k = 0; k < 3; ++k) sum_[k] += p[k];
        ++n_;
    }
    // Leaves result alone when nothing was added.
    void storeIn(Point3d& result) const {
        if (n_ == 0) return;
        // Example: points (0,0,0) and (2,4,6) give (1,2,3). The zero check above also keeps this
        // from dividing by zero.
        for (int k = 0; k < 3; ++k) result[k] = sum_[k] / n_;
    }

private:
    Point3d sum_ = {0, 0, 0};
    int n_ = 0;
};

// The track being edited: the selected one.
int32_t selectedTrack() { return CurrSelEntityType == SelTrack ? CurrSelEntityHandle : 0; }

}  // namespace

void ComputeSelPtsAvgCenter() {
    Mean mean;
    for (int32_t i = 1; i <= NumSelPts; ++i) {
        Point3d p = {0, 0, 0};
        OMBREL_point_get_xyz(SelPts[i], p.data());
        mean.add(p);
    }
    mean.storeIn(SelPtsAvgCenter);
}

void ComputeSelPolsAvgCenter() {
    Mean mean;
    for (int32_t i = 1; i <= NumSelPols; ++i) {
        Point3d c = {0, 0, 0};
        OMBREL_polygon_get_center(SelPols[i], c.data());
        mean.add(c);
    }
    mean.storeIn(SelPolsAvgCenter);
}

void ComputeSelObjsAvgCenter() {
    if (!CurrMultiSel) core::raiseError("The current selection has not been created");
    // The pivots of many groups come in one engine call; a refused list (a
    // group gone) is read group by group. Kept from call to call: a drag asks
    // again each step.
    static std::vector<double> frames;
    // A null passed on makes ComputeSelObjsAvgCenterFrom ask the engine group by group.
    ComputeSelObjsAvgCenterFrom(core::ReadGroupFrames(CurrMultiSel->GrpHandles(), frames) ? frames.data() : nullptr);
}

void ComputeSelObjsAvgCenterFrom(const double* frames) {
    if (!CurrMultiSel) core::raiseError("The current selection has not been created");
    const MultipleSelection& sel = *CurrMultiSel;
    Mean mean;
    Point3d p = {0, 0, 0};
    const std::vector<int32_t>& groups = sel.GrpHandles();
    if (frames) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // Group i's pivot starts OMBREL_FRAME_PIVOT numbers into its frame of
            // OMBREL_FRAME_SIZE numbers. frames must therefore hold one frame per group, in
            // GrpHandles order.
            const double* pivot = &frames[OMBREL_FRAME_SIZE * i + OMBREL_FRAME_PIVOT];
            mean.add({pivot[0], pivot[1], pivot[2]});
        }
    } else {
        for (int32_t g : groups) {
            OMBREL_group_get_rotate_reference_point(g, p.data());
            mean.add(p);
        }
    }
    // Each camera and light adds one location and weighs the same as one group in the mean.
    for (int32_t i = 1; i <= sel.NumOfCams(); ++i) {
        OMBREL_camera_get_location1(sel.GetCam(i), p.data());
        mean.add(p);
    }
    for (int32_t i = 1; i <= sel.NumOfLights(); ++i) {
        OMBREL_light_get_location(sel.GetLight(i), p.data());
        mean.add(p);
    }
    mean.storeIn(SelObjsAvgCenter);
}

void ComputeSelTrackPtsAvgCenter() {
    const int32_t track = selectedTrack();
    // With no track selected, the centre stays as it was.
    if (track == 0) return;
    // SelTrkPts is read at indexes 1..NumSelTrkPts, so its size must be greater than NumSelTrkPts.
    // Index 0 is not read.
    if (static_cast<std::size_t>(NumSelTrkPts) >= SelTrkPts.size())
        core::raiseError("The track point selection holds fewer than " + std::to_string(NumSelTrkPts) + " points");
    Mean mean;
    for (int32_t i = 1; i <= NumSelTrkPts; ++i) {
        Point3d p = {0, 0, 0};
        OMBREL_track_get_point(track, SelTrkPts[static_cast<std::size_t>(i)], p.data());
        mean.add(p);
    }
    mean.storeIn(SelTrkPtsAvgCenter);
}

void UpdateTrackCenter() {
    const int32_t track = selectedTrack();
    if (track != 0) GetTrackCenter(track, TrkCenter);
}

}  // namespace Globals
