// Commands that make objects (Triangulate, Duplicate, Extrude, Cut, each shape
// of the Create panel, Add World) in a world near the engine's limit (lowered
// for the test): each is refused one object short of what it makes with one
// message naming the full world, what it needs and what the world can hold,
// leaving the world, the history and the room as they were; with exactly the
// room it needs, it is made.
#include "EditorFixture.h"
#include "room_boundary.h"
#include "saved_world.h"

#include "core/Globals.h"
#include "geometry/formDuplicate.h"
#include "ombrel.h"
#include "platform/NumericField.h"
#include "platform/virtual_keys.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace Globals;

constexpr int kView = 0;
constexpr int32_t kRoom = 3;

class FullWorldCommandsTest : public EditorFixture {
protected:
    void TearDown() override { OMBREL_ext_limit_object_room(-1); }

    // "walls": two squares side by side and a pentagon, the group selected with
    // its geometry frame open.
    void openWalls() {
        if (form().WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);
        OpenEmptyWorld();
        walls_ = MakeGroup("walls", RootGrp);
        MakePolygon(walls_, {{-100, -50}, {-100, 50}, {0, 50}, {0, -50}});
        MakePolygon(walls_, {{0, -50}, {0, 50}, {100, 50}, {100, -50}});
        MakePolygon(walls_, {{200, 0}, {200, 40}, {230, 60}, {260, 40}, {260, 0}});
        form().trwGroupView_Populate();
        QApplication::processEvents();
        ::UpdateCameras();
        form().trwGroupView_NodeClick(form().trwGroupView->Item(KeyedTree::NodeKey("Group", walls_)));
        ASSERT_EQ(CurrSelEntityHandle, walls_);
        form().tabWorkspace->setCurrentIndex(1);
        form().cmbObj->setCurrentText("Edit Geometry");
    }
    // The two squares selected in polygon mode.
    void selectSquares() {
        form().cmbObjEditGeom->setCurrentText("Polygon");
        ClickView(kView, PixelOf(kView, -50, 0));
        ClickView(kView, PixelOf(kView, 50, 0), platform::vk::Control);
        ASSERT_EQ(NumSelPols, 2);
    }

public:
    // The commands, as the cases name them.
    // Each answers the message a refusal shows with OK, where it shows.
    void triangulate(bool refused) {
        if (refused) platform_.prompts.answer(platform::MsgResult::OK);
        form().cmdTriangulate->click();
    }
    void duplicateTwice(bool refused) {
        platform_.prompts.answerWindow<formDuplicate>([this, refused](formDuplicate& d) {
            if (refused) platform_.prompts.answer(platform::MsgResult::OK);
            d.updwnCopies->setValue(2);
            d.txtOffset[1]->setText("500");
            d.cmdOK->click();
        });
        form().ShowDuplicateWindow();
    }
    void extrude(bool refused) {
        if (refused) platform_.prompts.answer(platform::MsgResult::OK);
        QLineEdit* edit = form().txtExtBvl[0];
        edit->selectAll();
        QTest::keyClicks(edit, "20");
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // A line across both squares with the Cut tool.
    void cut(bool refused) {
        QAction* tool = form().tlbrCut->actions().value(0);
        if (!tool->isChecked()) tool->trigger();
        if (refused) platform_.prompts.answer(platform::MsgResult::OK);
        const auto from = PixelOf(kView, -150, 10), to = PixelOf(kView, 150, 10);
        form().picWindow_MouseDown(kView, 1, 0, static_cast<float>(from[0]), static_cast<float>(from[1]));
        form().picWindow_MouseMove(kView, 1, 0, static_cast<float>(to[0]), static_cast<float>(to[1]));
        form().picWindow_MouseUp(kView, 1, 0, static_cast<float>(to[0]), static_cast<float>(to[1]));
    }
    // The Create panel's shape of shape_, with its usual values.
    void createShape(bool refused) {
        form().cmbObj->setCurrentText("New Object");
        form().cmbNewObjType->setCurrentText(QString::fromStdString(shape_));
        form().cmbNewObjType_Change();
        if (refused) platform_.prompts.answer(platform::MsgResult::OK);
        form().cmdCreate->click();
    }
    int32_t polygonsInWorld() {
        int32_t n = 0;
        for (int32_t g = OMBREL_group_get_first_group(); g; g = OMBREL_group_get_next(g))
            n += OMBREL_group_get_number_of_polygons(g) > 0 && OMBREL_group_get_father_group(g) != 0
                     ? OMBREL_group_get_number_of_polygons(g)
                     : 0;
        return n;
    }

protected:
    int32_t walls_ = 0;
    std::string shape_;
};

}  // namespace

TEST_F(FullWorldCommandsTest, EachCommandIsRefusedOneObjectShortOfWhatItMakesAndMadeAtItsCount) {
    struct Case {
        const char* command;
        bool polygons;  // run on the selected squares, in polygon mode
        const char* shape;
        void (FullWorldCommandsTest::*run)(bool refused);
    };
    const Case cases[] = {
        {"Triangulate", false, "", &FullWorldCommandsTest::triangulate},
        {"Duplicate", false, "", &FullWorldCommandsTest::duplicateTwice},
        {"Extrude", true, "", &FullWorldCommandsTest::extrude},
        {"Cut", true, "", &FullWorldCommandsTest::cut},
        {"Create a plane", false, "PLANE", &FullWorldCommandsTest::createShape},
        {"Create a box", false, "BOX", &FullWorldCommandsTest::createShape},
        {"Create a sphere", false, "SPHERE", &FullWorldCommandsTest::createShape},
        {"Create a cylinder", false, "CYLINDER", &FullWorldCommandsTest::createShape},
        {"Create a cone", false, "CONE", &FullWorldCommandsTest::createShape},
        {"Create a torus", false, "TORUS", &FullWorldCommandsTest::createShape},
    };
    Form1& f = StartEditor();
    int saves = 0;
    for (const Case& c : cases) {
        ExpectRefusedShortAndMadeAtCount(
            {c.command,
             [&] {
                 openWalls();
                 if (c.polygons) selectSquares();
                 shape_ = c.shape;
             },
             [&](bool refused) { (this->*c.run)(refused); },
             [&] { return SavedWorldText(f, platform_, tempPath("saved" + std::to_string(++saves) + ".wld")); }},
            platform_.prompts);
    }
}

TEST_F(FullWorldCommandsTest, AMergeTheWorldCannotHoldLeavesTheOpenWorldAsItWas) {
    Form1& f = StartEditor();
    const std::string file = SaveSmallWorldFile("small.wld");
    openWalls();
    ActionUndoRedo* history = UndoRedoStack->Retrive();
    const std::string before = SavedWorldText(f, platform_, tempPath("merge before.wld"));

    OMBREL_ext_limit_object_room(kRoom);
    platform_.prompts.answerOpenFile(file).answer(platform::MsgResult::OK);
    f.mnuAddWorld->trigger();
    EXPECT_EQ(f.AddedWorldRootGrp, 0);
    const std::string said = platform_.prompts.shown().back().text;
    EXPECT_EQ(said.rfind("The world is full: this command needs ", 0), 0u) << said;
    EXPECT_NE(said.find("the world can hold only 3 more."), std::string::npos) << said;
    EXPECT_EQ(OMBREL_ext_get_object_room(), kRoom);
    EXPECT_EQ(UndoRedoStack->Retrive(), history);
    EXPECT_EQ(SavedWorldText(f, platform_, tempPath("merge after.wld")), before);
}

TEST_F(FullWorldCommandsTest, AnOpenTheWorldCannotHoldSaysSoInsteadOfAFailedLoad) {
    Form1& f = StartEditor();
    // Fifty squares: 1 + 50 * 5 objects and two groups.
    const std::string axes = " static 1 disabled 0 pivot 0 0 0 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1\n";
    std::string text = "OMBREL-WORLD 1\ngroup 1 \"the_world\" father 0" + axes + "group 2 \"tiles\" father 1" + axes;
    for (int i = 0; i < 50; ++i) {
        const std::string x = std::to_string(2 * i), x1 = std::to_string(2 * i + 1);
        text += "polygon " + std::to_string(i + 1) +
                " \"\" group 2 enabled 1 fill colour rgb 1 2 3 second 0 blend 0 dim 0 rotated 0 lights 0\n";
        for (const std::string& corner : {x + " 0", x + " 1", x1 + " 1", x1 + " 0"})
            text += "p " + corner + " 0 0 0 100\n";
    }
    text += "end\n";
    const std::string file = tempPath("tiles.wld");
    std::ofstream(file, std::ios::binary) << text;
    openWalls();

    OMBREL_ext_limit_object_room(kRoom);
    platform_.prompts.answerOpenFile(file).answer(platform::MsgResult::No).answer(platform::MsgResult::OK);
    f.mnuOpenFile->trigger();
    const std::string said = platform_.prompts.shown().back().text;
    // The file's 252 and the four view cameras, counted before the load.
    EXPECT_EQ(said.rfind("The world is full: this command needs 256 objects and the world can hold only ", 0), 0u)
        << said;
    EXPECT_EQ(LastErrDescription, "");
    EXPECT_FALSE(f.WorldLoaded);

    // With the whole table again the same file opens.
    OMBREL_ext_limit_object_room(-1);
    platform_.prompts.answerOpenFile(file);
    f.mnuOpenFile->trigger();
    EXPECT_TRUE(f.WorldLoaded);
    EXPECT_EQ(polygonsInWorld(), 50);
}
