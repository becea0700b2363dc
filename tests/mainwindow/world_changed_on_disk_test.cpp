// A save over the world file when another editor (or program) saved it since
// this editor opened or last wrote it: the editor asks, naming the file, and
// keeps the other version unless told to replace it. Another editor's save is
// made here on the file itself, the way each kind of writer leaves it.
#include "EditorFixture.h"
#include "held_at.h"

#include "core/Globals.h"
#include "ombrel.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using platform::doubles::PromptKind;

namespace {

const std::string kChanged =
    "This file was changed on disk since it was opened or saved here. Do you wish to replace it with this world?\n";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool holds(const std::string& path, const std::string& groupName) {
    return readAll(path).find('"' + groupName + '"') != std::string::npos;
}

enum class Change { RenamedOverSameSizeAndTime, InPlaceSameSizeLater, InPlaceOtherSizeSameTime, Removed, None };

// Changes the file as another writer would, each way moving one part of what
// tells a file's versions apart; returns what is there afterwards.
std::string changeFile(Change change, const std::string& path, const std::string& theirs) {
    const auto time = fs::last_write_time(path);
    std::string same = readAll(path);
    const auto box = same.find("\"box\"");
    if (box != std::string::npos) same.replace(box, 5, "\"bux\"");
    switch (change) {
    case Change::RenamedOverSameSizeAndTime: {
        // As the engine saves: a new file renamed over the old one.
        const std::string fresh = path + ".new";
        writeAll(fresh, same);
        fs::last_write_time(fresh, time);
        fs::rename(fresh, path);
        return same;
    }
    case Change::InPlaceSameSizeLater:
        writeAll(path, same);
        fs::last_write_time(path, time + std::chrono::seconds(2));
        return same;
    case Change::InPlaceOtherSizeSameTime:
        EXPECT_NE(theirs.size(), same.size());
        writeAll(path, theirs);
        fs::last_write_time(path, time);
        return theirs;
    case Change::Removed:
        fs::remove(path);
        return "";
    case Change::None:
        break;
    }
    return readAll(path);
}

class WorldChangedOnDiskTest : public EditorFixture {
protected:
    // What another editor saved: the small world with a group of its own.
    std::string TheirWorld() {
        const std::string path = SaveSmallWorldFile("theirs.wld");
        EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", 4), 0);
        const int32_t root = OMBREL_group_get_using_name("the_world");
        OMBREL_group_set_father_group(OMBREL_group_create("theirs"), root);
        EXPECT_EQ(OMBREL_engine_save(path.c_str(), root, 0x1203), 0);
        OMBREL_engine_close();
        return readAll(path);
    }

    enum class Answer { Return, Escape, No, Yes };
    void answerBy(Answer answer) {
        switch (answer) {
        case Answer::Return: platform_.prompts.answerReturn(); break;
        case Answer::Escape: platform_.prompts.answerEscape(); break;
        case Answer::No: platform_.prompts.answer(MsgResult::No); break;
        case Answer::Yes: platform_.prompts.answer(MsgResult::Yes); break;
        }
    }

    std::size_t MessagesShown() const {
        std::size_t n = 0;
        for (const auto& p : platform_.prompts.shown()) n += p.kind == PromptKind::Message;
        return n;
    }
};

TEST_F(WorldChangedOnDiskTest, ASaveOverAnotherVersionAsksAndKeepsItUnlessToldToReplaceIt) {
    const std::string theirs = TheirWorld();
    const std::string path = SaveSmallWorldFile("shared world.wld");
    const std::string original = readAll(path);
    Form1& f = StartEditor();
    struct Case {
        const char* name;
        Change change;
        bool asks;
    };
    const Case cases[] = {
        {"replaced through a rename, same size and time", Change::RenamedOverSameSizeAndTime, true},
        {"written in place, same size, later", Change::InPlaceSameSizeLater, true},
        {"written in place, another size, same time", Change::InPlaceOtherSizeSameTime, true},
        {"removed", Change::Removed, false},
        {"untouched", Change::None, false},
    };
    for (const Case& c : cases)
        // The other editor saves after this one opened the file, or after this one saved it.
        for (const bool savedHereFirst : {false, true})
            // Return and Escape keep the other version as No does: only Yes replaces it.
            for (const Answer answer : {Answer::Return, Answer::Escape, Answer::No, Answer::Yes}) {
                if (!c.asks && answer != Answer::Yes) continue;
                SCOPED_TRACE(std::string(c.name) + (savedHereFirst ? ", saved here first" : "") + ", answered " +
                             std::to_string(static_cast<int>(answer)));
                writeAll(path, original);
                f.LoadWorld(path);
                ASSERT_TRUE(f.WorldLoaded);
                OMBREL_group_set_father_group(OMBREL_group_create("mine"), Globals::RootGrp);
                // Nothing asked (an unscripted question fails the test).
                if (savedHereFirst) {
                    ASSERT_TRUE(f.mnuSave_Click());
                }
                const std::string other = changeFile(c.change, path, theirs);

                const std::size_t before = MessagesShown();
                if (c.asks) answerBy(answer);
                const bool saved = f.mnuSave_Click();
                ASSERT_EQ(MessagesShown(), before + (c.asks ? 1 : 0));
                if (c.asks) {
                    const auto& question = platform_.prompts.shown().back();
                    EXPECT_EQ(question.text, kChanged + path);
                    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
                    EXPECT_EQ(question.icon, MsgIcon::Question);
                    EXPECT_EQ(question.defaultButton, MsgResult::No);
                }
                EXPECT_TRUE(f.WorldLoaded);
                EXPECT_NE(OMBREL_group_get_using_name("mine"), 0);
                if (c.asks && answer != Answer::Yes) {
                    EXPECT_FALSE(saved);
                    EXPECT_EQ(readAll(path), other);
                } else {
                    EXPECT_TRUE(saved);
                    EXPECT_TRUE(holds(path, "mine"));
                    // What this editor wrote is its own: the next save asks nothing.
                    EXPECT_TRUE(f.mnuSave_Click());
                }
                f.UnloadWorld();
            }
}

// Save on closing and Save As onto the open world's file ask the same question.
TEST_F(WorldChangedOnDiskTest, ClosingAndSaveAsOntoTheFileAskTheSame) {
    const std::string theirs = TheirWorld();
    const std::string path = SaveSmallWorldFile("shared.wld");
    Form1& f = StartEditor();
    f.LoadWorld(path);
    ASSERT_TRUE(f.WorldLoaded);
    writeAll(path, theirs);

    // Yes to "Save changes?", No to replacing: the other version stays, and so
    // does the window.
    platform_.prompts.answer(MsgResult::Yes).answer(MsgResult::No);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(platform_.prompts.shown().back().text, kChanged + path);
    EXPECT_EQ(readAll(path), theirs);
    EXPECT_TRUE(f.WorldLoaded);

    // Save As onto it: this question instead of the one for any file there; No
    // asks for another name, as that one does.
    platform_.prompts.answerSaveFile(path).answer(MsgResult::No).answerSaveFile(path).answer(MsgResult::Yes);
    ASSERT_TRUE(f.mnuSaveAs_Click());
    const auto& shown = platform_.prompts.shown();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[shown.size() - 3].text, kChanged + path);
    EXPECT_EQ(shown[shown.size() - 3].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(shown[shown.size() - 3].defaultButton, MsgResult::No);
    EXPECT_EQ(shown.back().text, kChanged + path);
    EXPECT_FALSE(holds(path, "theirs"));
    EXPECT_TRUE(holds(path, "box"));

    // Saved: closing asks only "Save changes?".
    platform_.prompts.answer(MsgResult::Yes);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(platform_.prompts.shown().back().text, "Save changes?");
}

// Another editor's save renamed over the file while this one opens it, or
// while this one's long save writes the world: the version this editor read is
// the one it replaces, so the other is asked about and stays unless the user
// says Yes.
TEST_F(WorldChangedOnDiskTest, AnotherSaveLandingDuringTheOpenOrTheSaveIsAskedAbout) {
    const std::string theirs = TheirWorld();
    const std::string path = SaveSmallWorldFile("shared.wld");
    const std::string original = readAll(path);
    const fs::path folder = fs::path(path).parent_path();
    const auto renameOver = [&] {
        writeAll(path + ".theirs", theirs);
        fs::rename(path + ".theirs", path);
    };
    Form1& f = StartEditor();
    for (const char* step : {"world-read", "world-staged"}) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(step) + (replace ? ", answered yes" : ", answered by Return"));
            writeAll(path, original);
            const bool duringOpen = std::string(step) == "world-read";
            if (duringOpen)
                EXPECT_TRUE(whileHeldAt(step, folder, renameOver, [&] { f.LoadWorld(path); }));
            else
                f.LoadWorld(path);
            ASSERT_TRUE(f.WorldLoaded);
            EXPECT_NE(OMBREL_group_get_using_name("box"), 0) << "the world opened is the one read";
            OMBREL_group_set_father_group(OMBREL_group_create("mine"), Globals::RootGrp);

            const std::size_t before = MessagesShown();
            if (replace)
                platform_.prompts.answer(MsgResult::Yes);
            else
                platform_.prompts.answerReturn();
            bool saved = false;
            if (duringOpen)
                saved = f.mnuSave_Click();
            else
                EXPECT_TRUE(whileHeldAt(step, folder, renameOver, [&] { saved = f.mnuSave_Click(); }));
            ASSERT_EQ(MessagesShown(), before + 1);
            EXPECT_EQ(platform_.prompts.shown().back().text, kChanged + path);
            EXPECT_EQ(saved, replace);
            EXPECT_EQ(holds(path, "mine"), replace);
            if (!replace) {
                EXPECT_EQ(readAll(path), theirs);
                // The next save asks again, until it is told to replace.
                platform_.prompts.answer(MsgResult::Yes);
            }
            EXPECT_TRUE(f.mnuSave_Click());
            EXPECT_TRUE(holds(path, "mine"));
            f.UnloadWorld();
        }
    }
}

}  // namespace
