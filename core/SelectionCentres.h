// Average centres of the selected points, polygons, entities and track points,
// and the centre of the selected track, recomputed from the engine. An empty
// selection leaves its centre as it was.
#pragma once

namespace Globals {

// SelPtsAvgCenter: mean position of SelPts(1..NumSelPts).
void ComputeSelPtsAvgCenter();
// SelPolsAvgCenter: mean of the centres of SelPols(1..NumSelPols).
void ComputeSelPolsAvgCenter();
// SelObjsAvgCenter: mean of the groups' rotate reference points and the cameras'
// and lights' locations of CurrMultiSel (its tracks do not count).
void ComputeSelObjsAvgCenter();
// The same with the groups' pivots taken from frames, CurrMultiSel's groups as
// just read (OMBREL_FRAME_SIZE numbers a group, in its order); read from the
// engine when frames is null.
void ComputeSelObjsAvgCenterFrom(const double* frames);
// SelTrkPtsAvgCenter: mean of the points SelTrkPts(1..NumSelTrkPts) of the selected track.
void ComputeSelTrackPtsAvgCenter();
// TrkCenter: the centre of the selected track.
void UpdateTrackCenter();

}  // namespace Globals
