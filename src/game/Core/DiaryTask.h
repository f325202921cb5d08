#pragma once
// The two already translated texts handed to the task panel.
#include <string>

class DiaryTask {
public:
    DiaryTask() = default;
    DiaryTask(std::string task, std::string comment) : task(std::move(task)), comment(std::move(comment)) {}

    std::string task;
    std::string comment;
};
