/*
 * Pure calls that start a Dialog together with its opening user line and scene, then feed it
 * Citate lines, redraw, hide and query it, without tying the caller to a concrete screen.
 */
#pragma once
// What the controller asks of the dialogue screen.
#include <memory>
#include <string>

#include "Core/Citate.h"
#include "Core/Dialog.h"
#include "Core/Scene.h"

class IUIDialog {
public:
    virtual ~IUIDialog() = default;

    virtual bool visible() const = 0;
    virtual std::shared_ptr<Dialog> dialog() const = 0;
    virtual void start(const std::shared_ptr<Dialog>& dialog, const std::string& openingUserLine,
                       const ScenePtr& scene) = 0;
    virtual void showNPCText(const std::shared_ptr<Citate>& citate) = 0;
    virtual void redraw() = 0;
    virtual void hide() = 0;
};
