#pragma once
// The diary screen: opens with a spinning zoom from the lower left, loads the diary's own
// library at every opening and shows the current page of config/DiaryStructure.xml, the
// current task, the page buttons and the story thumbnails, whose large pictures fly in on
// a tap. Pages turn by the buttons and by swipes. Closing frees the page, the thumbnails
// and the library and sends ON_CLOSE.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Core/Diary.h"
#include "UI/IUIDiary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

namespace platform {
class AnimationClock;
class Event;
namespace anim {
class Library;
}
}  // namespace platform

class UIDiary : public platform::DisplayObjectContainer, public IUIDiary {
public:
    static inline const std::string ON_CLOSE = "ON_CLOSE";
    static inline const std::string LIBRARY_FILE = "diary.zip";
    static inline const std::string STRUCTURE_DOCUMENT = "DiaryStructure";
    static inline const std::string FONT_NAME = "Diary";

    UIDiary();

    void initWithDiary(std::shared_ptr<Diary> diary) override;
    void show() override;
    void hide(bool immediately = false) override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    void showHideDiaryRecord(const std::string& recordId, bool show) override;

    // The page holding the record, or -1.
    int getPageNumberByItemId(const std::string& recordId) const;
    // Builds page `page` into a new page container in place of the one shown.
    void showDiaryPage(int page = Diary::currentPage);

    // The structure document (initWithDiary takes it from the start-up assets).
    void useStructure(std::shared_ptr<pugi::xml_document> document);

    bool isAppearing() const { return isAppearing_; }
    bool isClickable() const { return isClickable_; }
    // From show() until the close has finished.
    bool isOpen() const { return open_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& pageSprite() const { return pageSprite_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& narrativeSprite() const { return narrativeSprite_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& bigNarrativeSprite() const { return bigNarrativeSprite_; }
    const std::shared_ptr<platform::DisplayObject>& btnBack() const { return btnBack_; }
    const std::shared_ptr<platform::DisplayObject>& btnNext() const { return btnNext_; }
    const std::shared_ptr<platform::DisplayObject>& btnClose() const { return btnClose_; }
    const std::shared_ptr<platform::anim::Library>& library() const { return lib_; }
    const std::shared_ptr<platform::AnimationClock>& libJuggler() const { return libJuggler_; }
    platform::Point pointDefault() const { return pointDefault_; }

    static constexpr float POINT_START_X = 150;
    static constexpr float POINT_START_Y = 760;

private:
    void firstBuild();
    void onLibraryLoaded(std::shared_ptr<platform::anim::Library> library);
    void buildThumbnails();
    void updateButtons();
    void turnPage(int by);
    void onTriggered(platform::Event& e);
    void onTouch(platform::Event& e);
    void openBigPicture(const std::string& thumbnail);
    void closeBigPicture();
    void closed();
    std::shared_ptr<platform::DisplayObject> makeDisplayObject(const pugi::xml_node& element);
    pugi::xml_node pageElement(int page) const;
    int pageCount() const;
    void tweenRotation(const std::shared_ptr<platform::DisplayObject>& target, double from, double to,
                       double seconds, std::function<void()> onComplete);

    std::shared_ptr<Diary> diary_;
    std::shared_ptr<pugi::xml_document> xmlRoot_;
    std::shared_ptr<platform::anim::Library> lib_;
    std::shared_ptr<platform::AnimationClock> libJuggler_;
    std::shared_ptr<platform::DisplayObject> btnBack_, btnNext_, btnClose_;
    std::shared_ptr<platform::DisplayObjectContainer> pageSprite_, narrativeSprite_, bigNarrativeSprite_;
    std::weak_ptr<platform::DisplayObjectContainer> closingBig_;
    platform::Point pointDefault_{0, 0};
    platform::Point began_{0, 0}, moved_{0, 0}, ended_{0, 0};
    unsigned opening_ = 0;  // which opening a loading library belongs to
    bool built_ = false;
    bool open_ = false;
    bool closing_ = false;
    bool isAppearing_ = false;
    bool isClickable_ = false;
    bool inputOn_ = false;
};
