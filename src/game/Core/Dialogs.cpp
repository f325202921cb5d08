/*
 * Turns a `dialogs` element into Dialog objects, each holding its citates, which in turn hold
 * their actions. Each object joins its parent's list first and is filled afterwards through the
 * shared pointer. Loading appends, so a second call adds to what is already there.
 */
#include "Core/Dialogs.h"

#include "Core/Consts.h"
#include "Core/NumberAttribute.h"
#include "Core/Utils.h"
#include "qx/NumberText.h"

void Dialogs::loadFromXML(const pugi::xml_node& xml) {
    if (!xml) return;
    const Consts& consts = Consts::instance();
    for (pugi::xml_node d : xml.children("dialog")) {
        auto dialog = std::make_shared<Dialog>();
        addDialog(dialog);
        // An absent attribute reads as empty text, so a dialogue without an id is still kept.
        dialog->id = d.attribute("id").value();
        dialog->npc_start = d.attribute("npc_start").value();
        dialog->character = d.attribute("character").value();
        dialog->uiInterface = d.attribute("uiinterface").value();

        for (pugi::xml_node c : d.children("citate")) {
            auto citate = std::make_shared<Citate>(c.attribute("id").value());
            dialog->addCitate(citate);
            citate->npc_txt = c.attribute("npc_txt").value();
            citate->short_txt = c.attribute("short_txt").value();
            citate->txt = c.attribute("full_txt").value();
            citate->character = c.attribute("character").value();
            // A line without this attribute starts disabled.
            citate->enabled = Utils::strToBool(c.attribute("enabled").value(), false);
            citate->index = qx::NumberText::toInt32(NumberAttribute::read(c, "index", 0));

            for (pugi::xml_node a : c.children("action")) {
                auto action = Action::readFromXML(a);
                // A compound action goes to the citate's own parser instead of being added here as
                // one action.
                if (action->type == consts.ACTION_COMPOUND) citate->parseCompoundAction(*action);
                else citate->addAction(action);
            }
            // Picking a line shows the character's answer first, unless the script
            // placed that step itself (under its native name).
            if (!citate->getActionByType(consts.ACTION_DIALOGUE_SHOW_NPC_TEXT)) {
                // This must wait until all actions have been read, or a step placed by the script
                // would be missed. Inserting at 0 turns the actions A, B into show, A, B.
                auto show = std::make_shared<Action>(consts.ACTION_DIALOGUE_SHOW_NPC_TEXT);
                show->setId(Utils::generateRandomString(10));
                citate->insertAction(show, 0);
            }
        }
    }
}

// With repeated ids the dialogue loaded first is returned; an unknown id gives null.
std::shared_ptr<Dialog> Dialogs::getDialogById(const std::string& id) const {
    for (const auto& d : dialogs_)
        if (d && d->id == id) return d;
    return nullptr;
}
