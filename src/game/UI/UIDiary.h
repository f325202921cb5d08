#pragma once
// The diary: made at construction and invisible; bound to the game's diary; sends
// ON_CLOSE when a closing has finished.
#include <memory>
#include <string>

#include "UI/IUIDiary.h"
#include "platform/display/DisplayObjectContainer.h"

class Diary;

class UIDiary : public platform::DisplayObjectContainer, public IUIDiary {
public:
    static inline const std::string ON_CLOSE = "ON_CLOSE";

    UIDiary();

    void initWithDiary(std::shared_ptr<Diary> diary) override { diary_ = std::move(diary); }
    void show() override;
    void hide() override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    void showHideDiaryRecord(const std::string& recordId, bool show) override;

private:
    std::shared_ptr<Diary> diary_;
};
