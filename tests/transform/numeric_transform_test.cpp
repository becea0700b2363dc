/*
 * Drives the numeric transform dialog against a small scene of two groups, a camera, a light and a
 * four-point track, built in SetUp. world() flattens every coordinate of that scene into one
 * vector, so a single comparison catches a change anywhere. Each test first sets the selection
 * globals the dialog reads, such as selection kind and handle, bounding box, selected points or
 * polygons and their centres, through the select helpers. runDialog then opens the dialog with a
 * tool and a lambda that types into its fields. Results are checked against world(), the saved
 * scene, the undo stack's record count, and Undo and Redo.
 */
#include "transform_fixture.h"

#include "transform/frmTransformParameters.h"

#include "undo/UndoRedoCommands.h"

#include "core/Maths.h"
#include "core/SelectionCentres.h"
#include "core/TrackProcedures.h"
#include "core/WeldedPointsProcedures.h"
#include "platform/NumericField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <string>

namespace {

using Dialog = frmTransformParameters;

class NumericTransform : public TransformFixture {
protected:
    void SetUp() override {
        TransformFixture::SetUp();
        g = makeGroup("g", {4, 0, 0});
        g2 = makeGroup("g2", {-6, 2, 1});
        cam = OMBREL_camera_create("cam");
        const double camAt[3] = {2, -9, 4};
        OMBREL_camera_set_location1(cam, camAt);
        // The camera and light are added to the scene lists so that selection and saving see them.
        Globals::SceneCameras->Add(cam);
        const double lightAt[3] = {-3, 5, 7};
        light = OMBREL_light_create("lamp", lightAt);
        Globals::SceneLights->Add(light);
        // Flat x, y, z triples: (0,0,0), (6,2,0), (8,7,3), (2,6,-2).
        const double pts[] = {0, 0, 0, 6, 2, 0, 8, 7, 3, 2, 6, -2};
        track = OMBREL_track_create("path", 0, pts, 4);
    }

    // The order is fixed (g's points, g2's points, both locations, camera location and its three
    // axes, light location, track points), so vectors from different calls compare element by
    // element; the axes catch a camera turned in place.
    std::vector<double> world() const {
        auto v = pointsOfGroup(g);
        auto w = pointsOfGroup(g2);
        v.insert(v.end(), w.begin(), w.end());
        for (int32_t grp : {g, g2}) {
            const Point3d l = location(grp);
            v.insert(v.end(), l.begin(), l.end());
        }
        double p[3];
        OMBREL_camera_get_location1(cam, p);
        v.insert(v.end(), p, p + 3);
        double a1[3], a2[3], a3[3];
        OMBREL_camera_get_axis_system(cam, a1, a2, a3);
        for (const double* a : {a1, a2, a3}) v.insert(v.end(), a, a + 3);
        OMBREL_light_get_location(light, p);
        v.insert(v.end(), p, p + 3);
        for (int32_t i = 0; i < OMBREL_track_get_number_of_points(track); ++i) {
            OMBREL_track_get_point(track, i, p);
            v.insert(v.end(), p, p + 3);
        }
        return v;
    }

    // Sets what the editor would for each kind: the bounding box for a group, the track centre for
    // a track, and for SelMultiple the groups g and g2 and the camera with their average centre,
    // ignoring the handle.
    void select(int32_t kind, int32_t handle) {
        Globals::CurrSelEntityType = kind;
        Globals::CurrSelEntityHandle = handle;
        if (kind == SelGroup) Globals::SelGrpBndBox->Initialize(handle);
        if (kind == SelMultiple) {
            Globals::CurrMultiSel->Reset();
            Globals::CurrMultiSel->AddGrpHandles(g);
            Globals::CurrMultiSel->AddGrpHandles(g2);
            Globals::CurrMultiSel->AddCamHandles(cam);
            Globals::ComputeSelObjsAvgCenter();
        }
        if (kind == SelTrack) Globals::UpdateTrackCenter();
    }
    void selectPoints() {
        select(SelGroup, g);
        window.page = 1, window.objMode = "Edit Geometry", window.editGeom = "Point";
        const auto pts = pointsOf(polygonsOf(g)[0]);
        // SelPts is filled from index 1: the first and third points of g's first polygon.
        Globals::SelPts[1] = pts[0];
        Globals::SelPts[2] = pts[2];
        Globals::NumSelPts = 2;
        Globals::ComputeSelPtsAvgCenter();
    }
    void selectPolygon() {
        select(SelGroup, g);
        window.page = 1, window.objMode = "Edit Geometry", window.editGeom = "Polygon";
        // Welded points are built for g before the related-points array and the polygon centre are
        // derived from the one selected polygon.
        Globals::BuildWeldedPoints(g);
        Globals::SelPols[1] = polygonsOf(g)[0];
        Globals::NumSelPols = 1;
        Globals::UpdateSelPolsRelatedPtsArray();
        Globals::ComputeSelPolsAvgCenter();
    }
    void selectTrackPoints() {
        select(SelTrack, track);
        window.page = 2;
        trackPoint = "Point";
        Globals::SelTrkPts = {0, 1, 3};
        Globals::NumSelTrkPts = 2;
        Globals::ComputeSelTrackPtsAvgCenter();
    }

    int32_t g = 0, g2 = 0, cam = 0, light = 0, track = 0;
};

// Each numeric case changes the world, leaves one record of its code, and Undo
// and Redo give back the start and the end.
TEST_F(NumericTransform, EveryModeAndKindAppliesAndRecordsOnce) {
    struct Case {
        const char* name;
        std::function<void()> selectIt;
        int tool;
        std::function<void(Dialog&)> act;
        int32_t code;
    };
    // setText changes a field without applying; only Enter on the last field applies, so all three
    // angles act in one step and one record.
    auto rotate = [](Dialog& d) {
        d.txtWRotate[0]->setText("10");
        d.txtWRotate[1]->setText("20");
        typeAndEnter(d.txtWRotate[2], "30");
    };
    auto scale = [](Dialog& d) {
        d.txtWScale[0]->setText("2");
        d.txtWScale[1]->setText("1");
        typeAndEnter(d.txtWScale[2], "0.5");
    };
    auto absoluteX = [](Dialog& d) { typeAndEnter(d.txtAbsolute[0], "20"); };
    auto offsetY = [](Dialog& d) { typeAndEnter(d.txtOffset[1], "2.5"); };
    const Case cases[] = {
        {"group absolute", [&] { select(SelGroup, g); }, ToolMove, absoluteX, ActMove},
        {"group offset", [&] { select(SelGroup, g); }, ToolMove, offsetY, ActMove},
        {"camera absolute", [&] { select(SelCamera, cam); }, ToolMove, absoluteX, ActMove},
        {"light offset", [&] { select(SelLight, light); }, ToolMove, offsetY, ActMove},
        {"track absolute", [&] { select(SelTrack, track); }, ToolMove, absoluteX, ActMove},
        {"multiple offset", [&] { select(SelMultiple, 0); }, ToolMove, offsetY, ActMove},
        {"points absolute", [&] { selectPoints(); }, ToolMove, absoluteX, ActMoveGrpPoints},
        {"polygon offset", [&] { selectPolygon(); }, ToolMove, offsetY, ActMoveGrpPols},
        {"track points absolute", [&] { selectTrackPoints(); }, ToolMove, absoluteX, ActMoveTrkPts},
        {"group angles", [&] { select(SelGroup, g); }, ToolRotate, rotate, ActRotate},
        {"camera angles", [&] { select(SelCamera, cam); }, ToolRotate, rotate, ActRotate},
        {"track angles", [&] { select(SelTrack, track); }, ToolRotate, rotate, ActRotate},
        {"multiple angles", [&] { select(SelMultiple, 0); }, ToolRotate, rotate, ActRotate},
        {"points angles", [&] { selectPoints(); }, ToolRotate, rotate, ActRotateGrpPoints},
        {"polygon angles", [&] { selectPolygon(); }, ToolRotate, rotate, ActRotateGrpPols},
        {"track points angles", [&] { selectTrackPoints(); }, ToolRotate, rotate, ActRotateTrkPts},
        {"group factors", [&] { select(SelGroup, g); }, ToolScale, scale, ActScale},
        {"track factors", [&] { select(SelTrack, track); }, ToolScale, scale, ActScale},
        {"multiple factors", [&] { select(SelMultiple, 0); }, ToolScale, scale, ActScale},
        {"points factors", [&] { selectPoints(); }, ToolScale, scale, ActScaleGrpPoints},
        {"polygon factors", [&] { selectPolygon(); }, ToolScale, scale, ActScaleGrpPols},
        {"track points factors", [&] { selectTrackPoints(); }, ToolScale, scale, ActScaleTrkPts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stack is reset so records() counts only this case.
        Globals::UndoRedoStack->Reset();
        // Page, mode, track mode and selection counts are reset so a point, polygon or track-point
        // selection from the previous case does not carry over.
        window.page = 0, window.objMode = "New Object";
        trackPoint = "Track";
        Globals::NumSelPts = Globals::NumSelPols = Globals::NumSelTrkPts = 0;
        c.selectIt();
        const auto before = world();
        runDialog(c.tool, c.act);
        const auto after = world();
        EXPECT_NE(after, before);
        // One record per dialog session, even when several fields were set.
        ASSERT_EQ(records(), 1);
        EXPECT_EQ(Globals::UndoRedoStack->Retrive()->ActionType, c.code);
        // Undo must restore the start within 1e-9 and Redo the end; the last Undo leaves the scene
        // as it began for the next case.
        undo::UndoCommand();
        expectNear(world(), before, 1e-9);
        undo::RedoCommand();
        expectNear(world(), after, 1e-9);
        undo::UndoCommand();
    }
}

TEST_F(NumericTransform, AGroupMovesOnTheEditedAxisByWhatItsCentreOfMassIsAskedToDo) {
    select(SelGroup, g);
    const Point3d loc0 = location(g);
    Point3d com0;
    OMBREL_group_get_center_of_mass(g, com0.data());
    // If centre and location matched, the test could not tell which one the fields show.
    ASSERT_NE(com0, loc0);  // the fields show the centre of mass, not the location
    runDialog(ToolMove, [&](Dialog& d) {
        EXPECT_EQ(d.txtAbsolute[0]->text(), platform::NumberText(com0[0]));
        // Entering the field's own text again leaves the location where it was.
        d.txtAbsolute[1]->setFocus();  // leaving an unchanged field moves nothing
        typeAndEnter(d.txtAbsolute[1], d.txtAbsolute[1]->text().toUtf8().constData());
        EXPECT_EQ(location(g), loc0);
        // Absolute x 20 moves the group so its centre of mass x becomes 20, shifting the location
        // by 20 - com0[0], checked below.
        typeAndEnter(d.txtAbsolute[0], "20");
        EXPECT_EQ(d.updwn[0]->Tag, "20");
        // One click down on the Absolute z spinner moves the group by -1 at once.
        d.updwn[2]->clickDown();  // the Absolute spinner applies at once
        EXPECT_EQ(d.txtAbsolute[2]->text(), platform::NumberText(com0[2] - 1));
        // Two clicks up put "2" in the offset field without moving anything: loc[1] stays loc0[1].
        d.updwnOffset[1]->clickUp();
        d.updwnOffset[1]->clickUp();
        EXPECT_EQ(d.txtOffset[1]->text(), "2");  // shown, not applied
    });
    const Point3d loc = location(g);
    EXPECT_NEAR(loc[0], loc0[0] + 20 - com0[0], 1e-9);
    EXPECT_DOUBLE_EQ(loc[1], loc0[1]);
    EXPECT_NEAR(loc[2], loc0[2] - 1, 1e-9);
    // Two applies in one session still leave a single record.
    EXPECT_EQ(records(), 1);
    undo::UndoCommand();
    EXPECT_EQ(location(g), loc0);  // the record holds true locations
}

TEST_F(NumericTransform, TextsThatAreNotFiniteNumbersAreIgnoredAndNothingIsRecorded) {
    select(SelGroup, g);
    const auto before = world();
    runDialog(ToolMove, [&](Dialog& d) {
        // Non-numbers, empty text, overflow to infinity, inf, nan and "1,5" are each rejected in
        // both the Absolute and the Offset field.
        for (const char* text : {"abc", "", "1e999", "inf", "nan", "-inf", "1,5"}) {
            typeAndEnter(d.txtAbsolute[0], text);
            typeAndEnter(d.txtOffset[1], text);
        }
        d.txtAbsolute[2]->setText("1e308");
        // 1e308 is only typed into the Absolute field, not applied; adding an offset of 1e308
        // gives 2e308, beyond the largest double.
        typeAndEnter(d.txtOffset[2], "1e308");  // the sum is not finite
    });
    EXPECT_EQ(world(), before);
    EXPECT_EQ(records(), 0);

    // A scale with one bad field scales nothing; all fields are back at "1".
    runDialog(ToolScale, [&](Dialog& d) {
        d.txtWScale[0]->setText("2");
        d.txtWScale[1]->setText("2");
        typeAndEnter(d.txtWScale[2], "abc");
        // The rejection sets every scale field back to "1", so the two 2s typed first are never
        // applied on their own.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d.txtWScale[static_cast<std::size_t>(i)]->text(), "1");
        EXPECT_EQ(d.AccumulatedScale(), (Point3d{1, 1, 1}));
    });
    EXPECT_EQ(world(), before);
}

TEST_F(NumericTransform, ACommaDecimalLocaleReadsAndWritesItsOwnNumbers) {
    // In the German locale the comma is the decimal separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    select(SelCamera, cam);
    runDialog(ToolMove, [&](Dialog& d) {
        EXPECT_EQ(d.txtAbsolute[1]->text(), "-9");
        typeAndEnter(d.txtOffset[1], "2,5");
        // y goes from -9 by 2.5 to -6.5, written with a comma.
        EXPECT_EQ(d.txtAbsolute[1]->text(), "-6,5");
        // "2.5" is rejected in this locale, so x stays at 2.
        typeAndEnter(d.txtOffset[0], "2.5");  // not a number here
    });
    double p[3];
    OMBREL_camera_get_location1(cam, p);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], -6.5);
}

// The spinners step a factor by a tenth; a factor of 0, or one beyond what Undo
// can give back, scales nothing.
TEST_F(NumericTransform, ScaleSpinnersStepATenthAndFactorsOutsideTheRangeScaleNothing) {
    select(SelGroup, g);
    double dims0[3];
    OMBREL_group_get_dimensions(g, dims0);
    runDialog(ToolScale, [&](Dialog& d) {
        // One click up steps the factor from 1 to 1.1.
        d.updwnWScale[0]->clickUp();
        EXPECT_EQ(d.txtWScale[0]->text(), "1.1");
        // Enter on z applies the row; the 1.1 on x is now in the accumulated scale.
        typeAndEnter(d.txtWScale[2], "1");
        EXPECT_NEAR(d.AccumulatedScale()[0], 1.1, 1e-12);
        // Zero, a too small 1e-13 and a too large 2e12 are each rejected, and the field shows "1"
        // again.
        for (const char* factor : {"0", "1e-13", "2e12"}) {
            SCOPED_TRACE(factor);
            typeAndEnter(d.txtWScale[1], factor);
            EXPECT_EQ(d.txtWScale[1]->text(), "1");
            EXPECT_EQ(d.AccumulatedScale()[1], 1);
        }
        // Factors multiply: 1.1 then 2 give 2.2 in all.
        typeAndEnter(d.txtWScale[0], "2");
        EXPECT_NEAR(d.AccumulatedScale()[0], 2.2, 1e-12);
    });
    double dims[3];
    OMBREL_group_get_dimensions(g, dims);
    EXPECT_NEAR(dims[0], dims0[0] * 2.2, 1e-9);
    EXPECT_NEAR(dims[1], dims0[1], 1e-9);
    undo::UndoCommand();
    OMBREL_group_get_dimensions(g, dims);
    // After Undo the tolerance is looser, as scaling and scaling back round.
    EXPECT_NEAR(dims[0], dims0[0], 1e-6);
}

// A dialog closed without a change pushes no record, so no earlier one is
// pushed out of the short history for nothing.
TEST_F(NumericTransform, ClosingWithoutAChangeRecordsNothing) {
    struct Case {
        const char* name;
        std::function<void()> select;
    };
    const Case cases[] = {
        {"group", [&] { select(SelGroup, g); }},
        {"track", [&] { select(SelTrack, track); }},
        {"multiple", [&] { select(SelMultiple, 0); }},
        {"points", [&] { selectPoints(); }},
        {"polygon", [&] { selectPolygon(); }},
        {"track points", [&] { selectTrackPoints(); }},
    };
    for (const Case& c : cases) {
        window.page = 0;
        trackPoint = "Track";
        c.select();
        // The stack is reset for each tool so records() measures only this dialog.
        for (int tool : {ToolMove, ToolRotate, ToolScale}) {
            SCOPED_TRACE(std::string(c.name) + " tool " + std::to_string(tool));
            Globals::UndoRedoStack->Reset();
            const auto before = world();
            // Key 27 (Escape) closes the dialog without touching a field.
            runDialog(tool, [](Dialog& d) { d.Form_KeyPress(27); });
            EXPECT_EQ(records(), 0);
            EXPECT_EQ(world(), before);
        }
    }
}

// A session whose edits leave every number where it was (whatever the fields
// said) records nothing: the three earlier records all stay to be undone, and
// the rounding of a way there and back is gone from the saved world.
TEST_F(NumericTransform, ASessionThatEndsWhereItBeganRecordsNothingAndKeepsTheHistory) {
    struct Case {
        const char* name;
        std::function<void()> selectIt;
        int tool;
        std::function<void(Dialog&)> act;
    };
    // there types a then b on the same offset axis, for a net move of zero: +1 then -1. turnBack
    // does the same with angles.
    auto there = [](int axis, const char* a, const char* b) {
        return [=](Dialog& d) {
            typeAndEnter(d.txtOffset[static_cast<std::size_t>(axis)], a);
            typeAndEnter(d.txtOffset[static_cast<std::size_t>(axis)], b);
        };
    };
    auto turnBack = [](int axis, const char* a, const char* b) {
        return [=](Dialog& d) {
            typeAndEnter(d.txtWRotate[static_cast<std::size_t>(axis)], a);
            typeAndEnter(d.txtWRotate[static_cast<std::size_t>(axis)], b);
        };
    };
    auto scaleZ = [](const char* a, const char* b) {
        return [=](Dialog& d) {
            typeAndEnter(d.txtWScale[2], a);
            // With an empty b only the one factor is applied; that case relies on the points lying
            // in z = 0.
            if (*b) typeAndEnter(d.txtWScale[2], b);
        };
    };
    // The selected points and the selected polygon all lie in z = 0.
    const Case cases[] = {
        {"group +1 -1", [&] { select(SelGroup, g); }, ToolMove, there(0, "1", "-1")},
        {"group +0.1 -0.1", [&] { select(SelGroup, g); }, ToolMove, there(1, "0.1", "-0.1")},
        {"group 90 -90", [&] { select(SelGroup, g); }, ToolRotate, turnBack(2, "90", "-90")},
        {"group x3 /3", [&] { select(SelGroup, g); }, ToolScale, scaleZ("3", "0.3333333333333333")},
        {"camera 30 -30", [&] { select(SelCamera, cam); }, ToolRotate, turnBack(0, "30", "-30")},
        {"multiple +2.5 -2.5", [&] { select(SelMultiple, 0); }, ToolMove, there(2, "2.5", "-2.5")},
        {"multiple 45 -45", [&] { select(SelMultiple, 0); }, ToolRotate, turnBack(1, "45", "-45")},
        {"points +0.7 -0.7", [&] { selectPoints(); }, ToolMove, there(0, "0.7", "-0.7")},
        {"points 10 -10", [&] { selectPoints(); }, ToolRotate, turnBack(0, "10", "-10")},
        {"points in a plane: scale Z 0.5", [&] { selectPoints(); }, ToolScale, scaleZ("0.5", "")},
        {"polygon +1 -1", [&] { selectPolygon(); }, ToolMove, there(1, "1", "-1")},
        {"polygon 60 -60", [&] { selectPolygon(); }, ToolRotate, turnBack(2, "60", "-60")},
        {"polygon in a plane: scale Z 0.5", [&] { selectPolygon(); }, ToolScale, scaleZ("0.5", "")},
        {"track points +3 -3", [&] { selectTrackPoints(); }, ToolMove, there(0, "3", "-3")},
    };
    auto unselected = [&] {
        window.page = 0, window.objMode = "New Object";
        trackPoint = "Track";
        Globals::NumSelPts = Globals::NumSelPols = Globals::NumSelTrkPts = 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::UndoRedoStack->Reset();
        // Three real edits: the lamp moved three times.
        std::vector<std::vector<double>> earlier;
        // Three light moves of 1, 2 and 4 make three records; earlier keeps the world before each.
        for (const char* dx : {"1", "2", "4"}) {
            unselected();
            select(SelLight, light);
            earlier.push_back(world());
            runDialog(ToolMove, [&](Dialog& d) { typeAndEnter(d.txtOffset[0], dx); });
        }
        ASSERT_EQ(records(), 3);
        unselected();
        c.selectIt();
        const auto before = world();
        // The saved scene is compared as text, so even rounding that world() might not show would
        // count.
        const std::string savedBefore = saved();
        runDialog(c.tool, c.act);
        EXPECT_EQ(world(), before);
        EXPECT_EQ(saved(), savedBefore);
        EXPECT_EQ(records(), 3);
        // Undo runs from the newest record: record 2 must restore earlier[2], and so on down to 0.
        for (int i = 2; i >= 0; --i) {
            ASSERT_NE(Globals::UndoRedoStack->Retrive(), nullptr) << "record " << i;
            EXPECT_EQ(Globals::UndoRedoStack->Retrive()->ActionType, ActMove);
            undo::UndoCommand();
            expectNear(world(), earlier[static_cast<std::size_t>(i)], 1e-9);
        }
    }
}

// No typed number may take the world beyond where doubles keep its detail: such
// an apply changes nothing at all, in the world or in the history.
TEST_F(NumericTransform, AnApplyThatWouldTakeTheWorldOutOfReachIsIgnored) {
    struct Case {
        const char* name;
        int tool;
        std::function<void(Dialog&)> type;
    };
    const Case cases[] = {
        {"scale 1e307", ToolScale, [](Dialog& d) { typeAndEnter(d.txtWScale[0], "1e307"); }},
        {"scale 1e-307", ToolScale, [](Dialog& d) { typeAndEnter(d.txtWScale[2], "1e-307"); }},
        {"offset 1e20", ToolMove, [](Dialog& d) { typeAndEnter(d.txtOffset[2], "1e20"); }},
        {"offset -1e20", ToolMove, [](Dialog& d) { typeAndEnter(d.txtOffset[0], "-1e20"); }},
        {"absolute 1e13", ToolMove, [](Dialog& d) { typeAndEnter(d.txtAbsolute[1], "1e13"); }},
    };
    for (int32_t kind : {SelGroup, SelMultiple}) {
        // Every case is tried with a group and with a multiple selection; the handle 0 is ignored
        // for SelMultiple.
        select(kind, kind == SelGroup ? g : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind == SelGroup ? " group" : " multiple"));
            Globals::UndoRedoStack->Reset();
            const std::string before = saved();
            runDialog(c.tool, [&](Dialog& d) {
                c.type(d);
                // The row shows what is in force again.
                for (std::size_t i = 0; i < 3; ++i)
                    EXPECT_EQ((c.tool == ToolMove ? d.txtOffset[i] : d.txtWScale[i])->text(),
                              c.tool == ToolMove ? "0" : "1");
            });
            EXPECT_EQ(saved(), before);
            EXPECT_EQ(records(), 0);
        }
    }
}

TEST_F(NumericTransform, TabGoesFromFieldToFieldNotToTheSpinners) {
    select(SelGroup, g);
    runDialog(ToolRotate, [](Dialog& d) {
        // The dialog must be the active window for focus moves to take effect, so both calls are
        // made.
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        for (std::size_t i = 0; i < 2; ++i) {
            d.txtWRotate[i]->setFocus();
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // Tab is sent straight to the field; focus must land on the next field, not on the
            // spinner between them.
            QApplication::sendEvent(d.txtWRotate[i], &tab);
            EXPECT_EQ(QApplication::focusWidget(), d.txtWRotate[i + 1]) << i;
        }
    });
}

TEST_F(NumericTransform, AnEngineErrorIsTrappedAndTheDialogStaysUsable) {
    select(SelGroup, g);
    int errors = 0;
    // The error window is replaced by a counter of how often it is shown.
    platform::setErrorWindow([&](QWidget*) { ++errors; });
    runDialog(ToolRotate, [&](Dialog& d) {
        // A null bounding box makes the rotation apply fail.
        Globals::SelGrpBndBox.reset();  // the selection box is missing: the apply fails
        typeAndEnter(d.txtWRotate[0], "15");
        // One error is shown and the dialog stays loaded.
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(d.IsFormLoaded());
        Globals::SelGrpBndBox = std::make_shared<BoundingBox>();
        typeAndEnter(d.txtWRotate[0], "15");
        // With the box back, the retry is the only rotation step counted; the failed one is not.
        EXPECT_EQ(d.RotationStepCount(), 1);
    });
    // The error window hook is cleared for the tests that follow; the count stays 1 after the
    // dialog closes.
    platform::setErrorWindow({});
    EXPECT_EQ(errors, 1);
}

}  // namespace
