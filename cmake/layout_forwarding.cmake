# The platform folders are moving to one folder per device and backend. New
# files include their headers at the new places; until the move, a header
# still at its old place is reached through a forwarding header made here.
# Once every header is in place this makes nothing, and can go.
set(quatro_forwarding_dir ${PROJECT_BINARY_DIR}/layout_forwarding)
foreach(pair
    "clock/program_time.hpp=program_time.hpp"
    "clock/pace.hpp=pace.hpp"
    "codepage/codepage.hpp=codepage.hpp"
    "display/display.hpp=display.hpp"
    "display/palette.hpp=backend.hpp"
    "keyboard/keyboard.hpp=keyboard.hpp"
    "keyboard/typed_text.hpp=script.hpp"
    "speaker/speaker.hpp=speaker.hpp"
    "speaker/square_wave.hpp=speaker.hpp"
    "machine/machine.hpp=machine.hpp"
    "machine/backend.hpp=backend.hpp"
    "headless/png_file.hpp=png_file.hpp")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 new_place)
  list(GET pair 1 old_place)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/platform/${new_place} AND EXISTS ${PROJECT_SOURCE_DIR}/platform/${old_place})
    file(CONFIGURE OUTPUT ${quatro_forwarding_dir}/platform/${new_place}
         CONTENT "#pragma once\n#include \"platform/${old_place}\"\n")
  endif()
endforeach()
include_directories(${quatro_forwarding_dir})
