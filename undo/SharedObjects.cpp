#include "SharedObjects.h"

namespace undo {

void CopyCurrMultiSelWithoutTracks(MultipleSelection& dst) {
    const MultipleSelection& src = CurrMultiSel();
    dst.Reset();
    for (int32_t i = 1; i <= src.NumOfCams(); ++i) dst.AddCamHandles(src.GetCam(i));
    dst.AddGrpList(src.GrpHandles());  // their boxes read in one call
    for (int32_t i = 1; i <= src.NumOfLights(); ++i) dst.AddLightHandles(src.GetLight(i));
}

}  // namespace undo
