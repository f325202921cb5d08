#pragma once
// One scripted command: a type, text parameters (which may name script
// variables) and the rules that decide whether and when it runs. The object the
// reader builds is the one that runs, so what a run changes stays on it.
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Core/Expression.h"
#include "qx/IIdable.h"
#include "qx/WeakValue.h"

class Action : public qx::IIdable {
public:
    explicit Action(std::string type = "") : type(std::move(type)) {}

    const std::string& id() const override { return id_; }
    void setId(const std::string& id) override { id_ = id; }

    void addParameter(const std::string& text) { parameters_.push_back(text); }
    // Room for n parameters: readers that know the count save the regrowth.
    void reserveParameters(std::size_t n) { parameters_.reserve(n); }
    // "" past the end. Unless the type (through the action-name table) is
    // "set_variable", a text that names a variable gives that variable's value.
    std::string getParameter(int index) const;
    // Replaces, or appends when the index equals the count; ignored otherwise.
    void setParameter(int index, const std::string& text);
    int paramCount() const { return int(parameters_.size()); }
    // The parameter as written, a variable's name not replaced by its value ("" past the end).
    std::string rawParameter(int index) const { return storedParameter(index); }

    void addCondition(Expression expression) { conditions.push_back(std::move(expression)); }
    bool canFireAccordingToConditions() const;
    // A uniform draw in [0, 1) below the probability.
    bool canFireAccordingToProbability() const;

    // Reads an `action` element of the game script: five parameters, the
    // conditions parsed against the variables that exist now.
    static std::shared_ptr<Action> readFromXML(const pugi::xml_node& element);

    std::string type;
    std::vector<Expression> conditions;
    std::string szConditions;
    bool enabled = true;
    double repeatCount = -1;  // -1 without limit, 0 spent
    double probability = 1;
    double delay = -1;  // milliseconds; -1 or 0 for none
    bool blocker = false;
    std::string targetChapter;
    std::string targetScene;
    bool fired = false;
    bool needSave = true;
    bool isFromSave = false;
    // Stamped by the controller when it queues the action. Held weakly: the owner
    // holds the action through its events, and a strong stamp would keep both
    // alive for good once the world lets them go.
    qx::WeakValue owner;
    qx::WeakValue sender;

    // How often the action stands in the controller's queue; kept by the queue
    // alone and never copied with the action.
    struct QueueMark {
        int count = 0;
        QueueMark() = default;
        QueueMark(const QueueMark&) {}
        QueueMark& operator=(const QueueMark&) { return *this; }
    };
    QueueMark queued;

private:
    std::string storedParameter(int index) const;

    std::string id_;
    std::vector<std::string> parameters_;
};
