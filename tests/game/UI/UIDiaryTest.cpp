// The diary screen on a stepped clock, over the demo interface library and the demo
// diary library, with the demo structure file or the fixture of its odd rules.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ButtonQB.h"
#include "Constants.h"
#include "Core/Diary.h"
#include "Core/DiaryItem.h"
#include "Core/EngineVars.h"
#include "TextFieldQB.h"
#include "UI/UIDiary.h"
#include "platform/anim/Library.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/util/MainThread.h"
#include "game/InterfaceFixture.h"
#include "support/Touches.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"
#include "utils/LibraryParser.h"

using namespace platform;

namespace {

std::shared_ptr<pugi::xml_document> document(const std::string& path) {
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_file(path.c_str())) << path;
    return doc;
}

class DiaryScreen : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        EngineVars::diaryTask = "";
        savedRoot = Constants::EXTERNAL_STORAGE_URL;
        Constants::EXTERNAL_STORAGE_URL = std::string(QF_BUILD_DIR) + "/assets_external/";
        Diary::currentPage = 0;
        Diary::lastPage = 0;
        diary->initWithDiary(world);
        diary->useStructure(document(std::string(QF_BUILD_DIR) + "/app/config/DiaryStructure.xml"));
        stage->addChild(diary);
    }
    void TearDown() override {
        diary->removeFromParent();
        Constants::EXTERNAL_STORAGE_URL = savedRoot;
        Diary::currentPage = 0;
        Diary::lastPage = 0;
        InterfaceFixture::TearDown();
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.005) clock->advanceTime(0.005);
    }
    void reveal(const std::string& id) {
        auto record = world->getItemById(id);
        if (!record) {
            record = std::make_shared<DiaryItem>(id);
            world->addItem(record);
        }
        record->visible = true;
        diary->showHideDiaryRecord(id, true);
    }
    // Opens the diary and waits for its library; `settle` lets the opening run out.
    void open(bool settle = true) {
        diary->show();
        ASSERT_TRUE(MainThread::pumpUntil([&] { return diary->library() != nullptr; }, std::chrono::seconds(20)));
        if (settle) run(1.05);
    }
    void touch(TouchPhase phase, float x, float y, const std::shared_ptr<DisplayObject>& target) {
        qftest::dispatchTouch(*target, phase, {x, y}, target);
    }
    void swipe(float fromX, float toX) {
        auto backdrop = diary->getChildAt(0);
        touch(TouchPhase::BEGAN, fromX, 300, backdrop);
        touch(TouchPhase::MOVED, (fromX + toX) / 2, 300, backdrop);
        touch(TouchPhase::ENDED, toX, 300, backdrop);
    }
    void tap(const std::shared_ptr<DisplayObject>& what) {
        Rect b = what->getBounds(stage.get());
        touch(TouchPhase::BEGAN, b.x + b.width / 2, b.y + b.height / 2, what);
        touch(TouchPhase::ENDED, b.x + b.width / 2, b.y + b.height / 2, what);
    }
    std::shared_ptr<DisplayObject> thumbnail(const std::string& id) {
        return diary->narrativeSprite() ? diary->narrativeSprite()->getChildByName(id) : nullptr;
    }
    std::shared_ptr<DisplayObjectContainer> record(const std::string& id) {
        auto page = diary->pageSprite();
        return page ? std::dynamic_pointer_cast<DisplayObjectContainer>(page->getChildByName(id)) : nullptr;
    }

    std::shared_ptr<Diary> world = std::make_shared<Diary>();
    std::shared_ptr<UIDiary> diary = std::make_shared<UIDiary>();
    std::string savedRoot;
};

TEST_F(DiaryScreen, RevealedRecordsSetThePagesAndTheButtons) {
    // A new game: page 0, neither button.
    open();
    EXPECT_FALSE(diary->btnBack()->visible());
    EXPECT_FALSE(diary->btnNext()->visible());
    diary->hide(true);

    reveal("d_half1");  // page 1
    reveal("d_tower");  // page 3 while the last is 1
    EXPECT_EQ(Diary::currentPage, 3);
    EXPECT_EQ(Diary::lastPage, 3);
    open();
    EXPECT_TRUE(diary->btnBack()->visible());
    EXPECT_FALSE(diary->btnNext()->visible());
    ASSERT_TRUE(record("d_tower"));
    EXPECT_TRUE(record("d_tower")->visible());
    diary->hide(true);

    reveal("d_library");  // page 2: both buttons, the last page stays 3
    EXPECT_EQ(Diary::currentPage, 2);
    EXPECT_EQ(Diary::lastPage, 3);
    world->getItemById("d_library")->visible = false;
    diary->showHideDiaryRecord("d_library", false);  // hiding changes no page
    diary->showHideDiaryRecord("no_such_record", true);
    EXPECT_EQ(Diary::currentPage, 2);
    open();
    EXPECT_TRUE(diary->btnBack()->visible());
    EXPECT_TRUE(diary->btnNext()->visible());
    ASSERT_TRUE(record("d_library"));
    EXPECT_FALSE(record("d_library")->visible()) << "hidden again: built hidden";
    // The buttons turn the pages and stop at both ends.
    tap(diary->btnNext());
    EXPECT_EQ(Diary::currentPage, 3);
    EXPECT_FALSE(diary->btnNext()->visible());
    tap(diary->btnBack());
    tap(diary->btnBack());
    tap(diary->btnBack());
    EXPECT_EQ(Diary::currentPage, 0);
    EXPECT_FALSE(diary->btnBack()->visible());
    ASSERT_TRUE(record("d_key"));
}

TEST_F(DiaryScreen, SwipesOfTwentyUnitsTurnAndARightSwipeTurnsForward) {
    reveal("d_tower");
    Diary::currentPage = 1;
    open();
    struct Case {
        float from, to;
        int page;
    } cases[] = {
        {600, 619, 1},  // 19 units: no swipe
        {600, 620, 2},  // to the right: forward
        {600, 580, 1},  // to the left: back
        {600, 580, 0},
        {600, 580, 0},  // page 0: back is hidden
        {200, 900, 1},
        {200, 900, 2},
        {200, 900, 3},
        {200, 900, 3},  // the last page: next is hidden
    };
    for (const Case& c : cases) {
        swipe(c.from, c.to);
        EXPECT_EQ(Diary::currentPage, c.page) << c.from << " to " << c.to;
    }
}

TEST_F(DiaryScreen, ThumbnailsOpenTheirLargePictureByExactName) {
    for (const char* id : {"d_key", "d_half1"}) reveal(id);
    open();
    ASSERT_TRUE(thumbnail("d_key"));
    EXPECT_TRUE(std::dynamic_pointer_cast<ButtonQB>(thumbnail("d_key")));
    EXPECT_TRUE(thumbnail("d_key")->visible());
    EXPECT_FALSE(thumbnail("d_tower")->visible()) << "not revealed: hidden and untouchable";
    EXPECT_FALSE(thumbnail("d_tower")->touchable());
    // Draw order: backdrop, page, thumbnails, the rest of the interface.
    EXPECT_EQ(diary->getChildIndex(diary->pageSprite().get()), 1);
    EXPECT_EQ(diary->getChildIndex(diary->narrativeSprite().get()), 2);

    tap(thumbnail("d_key"));
    run(0.015);
    EXPECT_FALSE(diary->bigNarrativeSprite()) << "opens 0.02 s after the tap";
    run(0.01);
    ASSERT_TRUE(diary->bigNarrativeSprite());
    EXPECT_EQ(diary->bigNarrativeSprite()->name(), "d_key_big");
    EXPECT_FALSE(diary->isClickable()) << "no input during the flight";
    run(0.35);
    EXPECT_TRUE(diary->isClickable());
    EXPECT_NEAR(diary->bigNarrativeSprite()->x(), 683, 1);
    EXPECT_NEAR(diary->bigNarrativeSprite()->scaleX(), 1, 1e-3);

    // Another thumbnail: the open picture closes, the other opens 0.25 s later.
    tap(thumbnail("d_half1"));
    EXPECT_FALSE(diary->bigNarrativeSprite());
    run(0.24);
    EXPECT_FALSE(diary->bigNarrativeSprite());
    run(0.02);
    ASSERT_TRUE(diary->bigNarrativeSprite());
    EXPECT_EQ(diary->bigNarrativeSprite()->name(), "d_half1_big");
    run(0.35);
    // Its own thumbnail only closes it.
    tap(thumbnail("d_half1"));
    run(0.5);
    EXPECT_FALSE(diary->bigNarrativeSprite());
    EXPECT_TRUE(diary->isClickable());

    // A close while a picture flies out takes that picture off too.
    const int children = diary->numChildren();
    tap(thumbnail("d_key"));
    run(0.4);
    ASSERT_TRUE(diary->bigNarrativeSprite());
    EXPECT_EQ(diary->numChildren(), children + 1);
    tap(diary->getChildAt(0));
    EXPECT_FALSE(diary->bigNarrativeSprite());
    diary->hide(true);
    // What stays is the interface part (the page and the thumbnails go with the library).
    EXPECT_EQ(diary->numChildren(), children - 2);
}

TEST_F(DiaryScreen, ARecordNamedAsPrefixOfTheOpenPictureStillOpens) {
    // "d_key" is a prefix of "d_key10_big": a contains-test would ignore the tap.
    reveal("d_key");
    open();
    tap(thumbnail("d_key"));
    run(0.4);
    ASSERT_TRUE(diary->bigNarrativeSprite());
    diary->bigNarrativeSprite()->setName("d_key10_big");
    tap(thumbnail("d_key"));
    run(0.5);
    ASSERT_TRUE(diary->bigNarrativeSprite());
    EXPECT_EQ(diary->bigNarrativeSprite()->name(), "d_key_big");
}

TEST_F(DiaryScreen, TheOpeningSpinsNumericallyAndAHideDuringItClosesOnce) {
    int closes = 0;
    diary->addEventListener(UIDiary::ON_CLOSE, [&](Event&) { ++closes; });
    diary->show();
    EXPECT_TRUE(diary->isAppearing());
    EXPECT_NEAR(diary->x(), UIDiary::POINT_START_X, 1e-3);
    EXPECT_NEAR(diary->y(), UIDiary::POINT_START_Y, 1e-3);
    run(0.5);
    // Half way through π to 2π the rotation is 1.5π, read back within −π to π.
    EXPECT_NEAR(diary->rotation(), -0.5 * std::numbers::pi, 0.05);
    diary->show();  // ignored while opening
    diary->hide();
    EXPECT_TRUE(diary->isOpen());
    diary->show();  // ignored while closing
    run(0.45);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(diary->visible());
    EXPECT_FALSE(diary->isAppearing());
    EXPECT_FALSE(diary->libJuggler());
    diary->hide();  // not open: nothing
    EXPECT_EQ(closes, 1);
    // The library that was loading is not built onto the closed screen.
    for (int i = 0; i < 50; ++i) MainThread::drain();
    MainThread::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(diary->library());
    EXPECT_FALSE(diary->narrativeSprite());
    EXPECT_FALSE(diary->pageSprite());

    // The next opening works.
    open();
    EXPECT_TRUE(diary->visible());
    EXPECT_NEAR(diary->x(), diary->pointDefault().x, 1e-3);
    EXPECT_NEAR(diary->rotation(), 0, 1e-6);
    EXPECT_TRUE(diary->narrativeSprite());
    // Taken off the stage it closes at once.
    diary->removeFromParent();
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(diary->library());
}

TEST_F(DiaryScreen, ALibraryThatFailsToLoadLeavesTheTaskButtonsAndTheClose) {
    qftest::LogCapture log;
    Constants::EXTERNAL_STORAGE_URL = "/no/such/folder/";
    EngineVars::diaryTask = "TASK_SOMETHING";
    int closes = 0;
    diary->addEventListener(UIDiary::ON_CLOSE, [&](Event&) { ++closes; });
    diary->show();
    ASSERT_TRUE(MainThread::pumpUntil([&] { return log.count("did not load") > 0; }, std::chrono::seconds(10)));
    MainThread::drain();
    run(1.05);
    EXPECT_TRUE(diary->pageSprite()) << "the page is built, without its pictures";
    auto task = std::dynamic_pointer_cast<DisplayObjectContainer>(diary->getChildByName("i_current_task"));
    ASSERT_TRUE(task);
    auto field = LibraryParser::getTextField(task.get(), "i_txt_diary_task_text");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "TASK_SOMETHING");
    tap(diary->btnClose());
    run(0.45);
    EXPECT_EQ(closes, 1);
}

// The structure file's rules, on the fixture.
class DiaryStructure : public DiaryScreen {
protected:
    void SetUp() override {
        DiaryScreen::SetUp();
        diary->useStructure(document(qftest::sourceDir() + "/game/fixtures/diary/structure_edges.xml"));
    }
};

TEST_F(DiaryStructure, PagesAreFoundByIdAmongAllElementsUpToTheirCount) {
    struct Case {
        const char* record;
        int page;
    } cases[] = {
        {"r_order", 0},
        {"r_one", 1},
        {"r_twice", 0},    // on pages 1 and 0: the smaller number
        {"r_three", -1},   // three page elements: 0 to 2 only, and "2" is a record
        {"nowhere", -1},
        {"2", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(diary->getPageNumberByItemId(c.record), c.page) << c.record;

    // Page 2 is the record "2" on page 0: an empty page.
    diary->showDiaryPage(2);
    ASSERT_TRUE(diary->pageSprite());
    EXPECT_EQ(diary->pageSprite()->numChildren(), 0);
    // A missing page is logged and leaves the page empty, no throw.
    qftest::LogCapture log;
    EXPECT_NO_THROW(diary->showDiaryPage(5));
    EXPECT_EQ(log.count("DIARY PAGE NOT FOUND, NUMBER 5"), 1);
    EXPECT_EQ(diary->pageSprite()->numChildren(), 0);
    // No pages at all.
    auto empty = std::make_shared<pugi::xml_document>();
    empty->append_child("data");
    diary->useStructure(empty);
    EXPECT_EQ(diary->getPageNumberByItemId("r_order"), -1);
    EXPECT_NO_THROW(diary->showDiaryPage(0));
    EXPECT_EQ(log.count("NO DIARY UI CONFIG"), 1);
    EXPECT_EQ(log.count("WRONG DIARY UI CONFIG"), 1);
}

TEST_F(DiaryStructure, ABareNumberRecordIsNamedInALogLineWhenTheFileIsRead) {
    qftest::LogCapture log;
    diary->useStructure(document(qftest::sourceDir() + "/game/fixtures/diary/structure_edges.xml"));
    EXPECT_EQ(log.count("the record id 2 "), 1);
}

TEST_F(DiaryStructure, ObjectsAreAddedLastToFirstWithTheTextDefaults) {
    world->addItem(std::make_shared<DiaryItem>("r_order"));
    world->getItemById("r_order")->visible = true;
    open();
    diary->showDiaryPage(0);
    auto order = record("r_order");
    ASSERT_TRUE(order);
    EXPECT_TRUE(order->visible());
    EXPECT_FLOAT_EQ(order->x(), 10);
    EXPECT_FLOAT_EQ(order->y(), 20);
    EXPECT_FALSE(record("r_valign")->visible()) << "not in the world's diary";
    // Picture at the bottom, the movie above, the text on top; the unknown type adds nothing.
    ASSERT_EQ(order->numChildren(), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<Image>(order->getChildAt(0)));
    EXPECT_EQ(order->getChildAt(1)->name(), "mc_arrow");
    EXPECT_FLOAT_EQ(order->getChildAt(1)->x(), 7);
    auto text = std::dynamic_pointer_cast<TextFieldQB>(order->getChildAt(2));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "A");
    EXPECT_FLOAT_EQ(text->x(), 5);
    EXPECT_FLOAT_EQ(text->y(), 6);
    EXPECT_FLOAT_EQ(text->fieldWidth(), 100);
    EXPECT_FLOAT_EQ(text->fieldHeight(), 30);
    EXPECT_FLOAT_EQ(text->fontSize(), 36);
    EXPECT_EQ(text->color(), 0xFFFFFFu);
    EXPECT_EQ(text->hAlign(), HAlign::Left);
    EXPECT_EQ(text->vAlign(), VAlign::Center);
    // vAlign: an odd value tops, an empty one centres (added last to first).
    auto valign = record("r_valign");
    ASSERT_EQ(valign->numChildren(), 3);
    auto field = [&](int i) { return std::dynamic_pointer_cast<TextFieldQB>(valign->getChildAt(i)); };
    EXPECT_EQ(field(0)->vAlign(), VAlign::Top);
    EXPECT_EQ(field(1)->vAlign(), VAlign::Center);
    EXPECT_EQ(field(2)->vAlign(), VAlign::Bottom);
}

}  // namespace
