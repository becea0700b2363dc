/*
 * Builds a group's box either from the frame the engine gives for the group or from separate
 * location and dimension reads, and turns the half sizes into world corners joined by 12 edges.
 * Initialize fills the location, the half sizes and the corners in the group's own axes. The frame
 * overload also fills the drawn corners at once, while the other clears them so that DrawnCorners
 * computes them on first use. Draw and Queue both take their corners from DrawnCorners, and Draw
 * needs Globals::OverlayLine to exist first. A file-wide counter goes up on every Initialize.
 */
#include "BoundingBox.h"

#include "CoreError.h"
#include "Globals.h"
#include "myLine.h"

#include "ombrel.h"
#include "ombrel_groups.h"

namespace {

// Corner i takes these signs; kEdges indexes into this order: 0-3 are the top ring, 4-7 the bottom
// ring, 8-11 the uprights.
constexpr int kSigns[8][3] = {{1, 1, 1},  {1, -1, 1},  {-1, -1, 1},  {-1, 1, 1},
                              {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}};
constexpr std::array<myLine::Ends, 12> kEdges = {{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
// Never reset; Initializations() reports it.
uint64_t g_initializations = 0;

// The corners from the images of the three half sizes, turned into the world:
// a sign changes no digit, so adding the images of the axes' signed half sizes
// in the engine's order gives each corner's very numbers.
std::array<Point3d, 8> cornersFrom(const Point3d (&image)[3], const Point3d& location) {
    std::array<Point3d, 8> corners{};
    // The brackets fix the order of addition, which matters for doubles; corner 2 with signs
    // (-1,-1,1) is (-image0 - image1) + image2 + location.
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            corners[i][c] =
                (kSigns[i][0] * image[0][c] + kSigns[i][1] * image[1][c]) + kSigns[i][2] * image[2][c] + location[c];
    return corners;
}

}  // namespace

const std::array<myLine::Ends, 12>& BoundingBox::Edges() { return kEdges; }

uint64_t BoundingBox::Initializations() { return g_initializations; }

void BoundingBox::Initialize(int32_t Grp) {
    double frame[OMBREL_FRAME_SIZE];
    // Return value 1 means the frame was read, and the frame overload then counts the call itself;
    // otherwise two engine reads follow and the drawn corners are left for DrawnCorners to
    // rebuild.
    if (OMBREL_ext_groups_get_frames(1, &Grp, frame) == 1) return Initialize(Grp, frame);
    ++g_initializations;
    grp_ = Grp;
    drawnCorners_.reset();
    OMBREL_group_get_location(Grp, &location_[0], &location_[1], &location_[2]);
    double dims[3] = {0, 0, 0};
    OMBREL_group_get_dimensions(Grp, dims);
    setHalf(dims);
}

void BoundingBox::Initialize(int32_t Grp, const double* frame) {
    ++g_initializations;
    grp_ = Grp;
    for (std::size_t k = 0; k < 3; ++k) location_[k] = frame[OMBREL_FRAME_LOCATION + k];
    setHalf(frame + OMBREL_FRAME_DIMENSIONS);
    drawnCorners_ = FrameCorners(frame);
}

std::array<Point3d, 8> BoundingBox::FrameCorners(const double* frame) {
    // Each axis's image of its half size, as the engine converts a point: the
    // axes times the point's coordinates, summed in their order.
    const double* axes = frame + OMBREL_FRAME_AXES;
    // Axis k is stored in axes[3k..3k+2]; along has only component k set, but all three terms are
    // still summed.
    Point3d image[3];
    for (std::size_t k = 0; k < 3; ++k) {
        Point3d along = {0, 0, 0};
        along[k] = frame[OMBREL_FRAME_DIMENSIONS + k] / 2;
        for (std::size_t c = 0; c < 3; ++c)
            image[k][c] = axes[c] * along[0] + axes[3 + c] * along[1] + axes[6 + c] * along[2];
    }
    return cornersFrom(image, {frame[OMBREL_FRAME_LOCATION], frame[OMBREL_FRAME_LOCATION + 1],
                               frame[OMBREL_FRAME_LOCATION + 2]});
}

// With dims (10, 4, 2) the half sizes are (5, 2, 1), and corner 2 is (-5, -2, 1).
void BoundingBox::setHalf(const double* dims) {
    for (std::size_t k = 0; k < 3; ++k) half_[k] = dims[k] / 2;
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t k = 0; k < 3; ++k) corners_[i][k] = kSigns[i][k] * half_[k];
}

// The conversion gives only the turned offset, so location is added afterwards; each call is a
// fresh engine call with no caching.
Point3d BoundingBox::WorldCorner(int i) const {
    Point3d world = {0, 0, 0};
    OMBREL_group_convert_point_to_world_space_fast(grp_, corners_[static_cast<std::size_t>(i)].data(), world.data());
    for (int k = 0; k < 3; ++k) world[k] += location_[k];
    return world;
}

const std::array<Point3d, 8>& BoundingBox::DrawnCorners() const {
    // Stays cached until the next Initialize; the field is mutable so this const method can fill
    // it.
    if (!drawnCorners_) {
        // Three conversions in place of eight.
        Point3d image[3];
        for (std::size_t k = 0; k < 3; ++k) {
            Point3d along = {0, 0, 0};
            along[k] = half_[k];
            image[k] = {0, 0, 0};
            OMBREL_group_convert_point_to_world_space_fast(grp_, along.data(), image[k].data());
        }
        drawnCorners_ = cornersFrom(image, location_);
    }
    return *drawnCorners_;
}

void BoundingBox::Queue(myLine& lines) const { lines.QueueEdges(DrawnCorners().data(), 8, kEdges.data(), 12); }

void BoundingBox::Draw(int) const {
    // Throws rather than draw with no line drawer.
    if (!Globals::OverlayLine) core::raiseError("The line drawer has not been created");
    myLine& lines = *Globals::OverlayLine;
    lines.SetDC(Globals::OverlayDC);
    Queue(lines);
    lines.Flush();
}
