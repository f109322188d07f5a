# Installs the built game into a fresh prefix outside the source tree, moves that prefix,
# and runs the installed program from there.
#   cmake -DBUILD_DIR=<build folder> -DCASE=screenshot|missing-assets -P installed_game.cmake
# screenshot: the moved install runs headless to a 1080 x 1920 PNG, with its own assets or
#   with a data folder named in FRUITGLASS_ASSETS.
# missing-assets: with its data folder gone or incomplete, the program exits 1 with one
#   line that names every folder it looked in.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ENV{TMPDIR} OR "$ENV{TMPDIR}" STREQUAL "")
  set(tmp /tmp)
else()
  set(tmp "$ENV{TMPDIR}")
endif()
string(RANDOM LENGTH 10 tag)
set(work "${tmp}/fruitglass-install-${CASE}-${tag}")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

function(fail message)
  file(REMOVE_RECURSE "${work}")
  message(FATAL_ERROR "${message}")
endfunction()

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${work}/first"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("cmake --install failed (${status}): ${out}${err}")
endif()
# The installed tree moves: what it finds, it finds from where the program is now.
file(RENAME "${work}/first" "${work}/moved")
set(prefix "${work}/moved")
set(data "${prefix}/share/fruitglass")
foreach(part bin/fruitglass share/fruitglass/catalog/scenes.json share/fruitglass/fonts
        share/applications/fruitglass.desktop share/icons/hicolor/scalable/apps/fruitglass.svg)
  if(NOT EXISTS "${prefix}/${part}")
    fail("the install lacks ${part}")
  endif()
endforeach()

# Runs the installed program from the install's folder; sets status, out and err.
macro(run_installed)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=FRUITGLASS_ASSETS SDL_VIDEODRIVER=dummy
                          SDL_AUDIODRIVER=dummy ${ARGN}
                          "${prefix}/bin/fruitglass" --scene Level2 --frames 3 --screenshot "${work}/shot.png"
                          --settings "${work}/settings.json"
                  WORKING_DIRECTORY "${work}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endmacro()

function(expect_screenshot how)
  if(NOT status EQUAL 0)
    fail("${how}: the installed program exited ${status}: ${err}")
  endif()
  if(NOT EXISTS "${work}/shot.png")
    fail("${how}: no screenshot")
  endif()
  # The PNG signature, then the IHDR chunk with the width and height.
  file(READ "${work}/shot.png" head LIMIT 24 HEX)
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d4948445200000438" OR NOT head MATCHES "00000780$")
    fail("${how}: not a 1080 x 1920 PNG (${head})")
  endif()
  file(REMOVE "${work}/shot.png")
endfunction()

if(CASE STREQUAL "screenshot")
  run_installed()
  expect_screenshot("its own assets")
  file(RENAME "${data}" "${work}/elsewhere")
  run_installed(FRUITGLASS_ASSETS=${work}/elsewhere)
  expect_screenshot("FRUITGLASS_ASSETS")
elseif(CASE STREQUAL "missing-assets")
  foreach(how gone incomplete)
    if(how STREQUAL "gone")
      file(REMOVE_RECURSE "${data}")
      set(says "${data} (the program's install): no such folder")
    else()
      file(MAKE_DIRECTORY "${data}/catalog" "${data}/templates")
      file(WRITE "${data}/catalog/scenes.json" "{}")
      file(WRITE "${data}/catalog/pictures.json" "{}")
      set(says "${data} (the program's install): no catalog/sounds.json")
    endif()
    run_installed()
    if(NOT status EQUAL 1)
      fail("${how}: exit status ${status}, not 1: ${err}")
    endif()
    string(STRIP "${err}" line)
    foreach(part "fruitglass: no asset folder found, looked in " "${prefix}/bin/assets (beside the program): no such folder"
            "${says}" " (the install prefix): " "name one with --assets DIR or FRUITGLASS_ASSETS")
      string(FIND "${line}" "${part}" at)
      if(at EQUAL -1)
        fail("${how}: the message lacks \"${part}\": ${err}")
      endif()
    endforeach()
    if(line MATCHES "\n" OR line MATCHES "source tree" OR EXISTS "${work}/shot.png")
      fail("${how}: not one line about the folders alone: ${err}")
    endif()
  endforeach()
else()
  fail("CASE is screenshot or missing-assets")
endif()
file(REMOVE_RECURSE "${work}")
