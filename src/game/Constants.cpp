/*
 * Builds the default text-field element on first use and refuses to let a Constants object be
 * constructed.
 */
#include "Constants.h"

#include <pugixml.hpp>

#include "qx/debug/Error.h"

Constants::Constants() { throw qx::Error("Constants is static"); }

pugi::xml_node Constants::TEXT_DEFAULT_XML() {
    // Static because the returned node is just a handle into this document.
    static const pugi::xml_document doc = [] {
        pugi::xml_document d;
        auto tf = d.append_child("textField");
        tf.append_attribute("id") = "i_tf";
        tf.append_attribute("text") = "NO TXT";
        tf.append_attribute("autoSize") = "bothDirections";
        return d;
    }();
    return doc.first_child();
}
