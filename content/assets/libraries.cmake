# Animation libraries of the external asset folder, written by qf-libgen from the
# descriptions beside this file: one per scene (its "mc_graphics" and one symbol per
# subscene) and the interface library "ui_ingame".
set(QF_LIBRARY_NAMES sc_hall sc_library sc_tower ui_ingame)
# The diary's own library, loaded at every opening of the diary.
list(APPEND QF_LIBRARY_NAMES diary)
set(QF_LIBRARY_OUTPUTS)
foreach(name ${QF_LIBRARY_NAMES})
  set(desc ${CMAKE_CURRENT_SOURCE_DIR}/assets/${name}.json)
  set(zip ${CMAKE_BINARY_DIR}/assets_external/${name}.zip)
  qf_library(${desc} ${zip} "Library ${name}")
  list(APPEND QF_LIBRARY_OUTPUTS ${zip})
endforeach()
add_custom_target(qf_content_libraries ALL DEPENDS ${QF_LIBRARY_OUTPUTS})
