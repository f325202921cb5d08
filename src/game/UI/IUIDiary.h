#pragma once
// What the controller asks of the diary screen.
#include <memory>
#include <string>

class Diary;

class IUIDiary {
public:
    virtual ~IUIDiary() = default;

    virtual void show() = 0;
    virtual bool visible() const = 0;
    // At once, or after the closing animation.
    virtual void hide(bool immediately = false) = 0;
    virtual void showHideDiaryRecord(const std::string& recordId, bool show) = 0;
    // The diary of a new game.
    virtual void initWithDiary(std::shared_ptr<Diary> diary) = 0;
};
