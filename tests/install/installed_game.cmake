# Installs the built game into a fresh prefix outside the source tree, moves that prefix,
# and runs the installed program from there.
#   cmake -DBUILD_DIR=<build folder> -DSOURCE_DIR=<source folder>
#         -DCASE=screenshot|missing-assets|uninstall-keeps-progress -P installed_game.cmake
# screenshot: the moved install runs headless to a 1080 x 1920 PNG, with its own assets or
#   with a data folder named in FRUITGLASS_ASSETS.
# missing-assets: with its data folder gone or incomplete, the program exits 1 with one
#   line that names every folder it looked in.
# uninstall-keeps-progress: installed under a fresh $HOME/.local as the README says, the
#   game plays a level with its preference folder under that $HOME; the README's uninstall
#   commands, run as written, remove the install and leave the settings and the log as they
#   were.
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

# Installs into `prefix`, sets `data` to the installed data folder, and checks the install.
macro(install_into)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("cmake --install failed (${status}): ${out}${err}")
  endif()
  set(data "${prefix}/share/games/fruitglass")
  foreach(part bin/fruitglass share/games/fruitglass/catalog/scenes.json share/games/fruitglass/fonts
          share/applications/fruitglass.desktop share/icons/hicolor/scalable/apps/fruitglass.svg)
    if(NOT EXISTS "${prefix}/${part}")
      fail("the install lacks ${part}")
    endif()
  endforeach()
endmacro()

if(CASE STREQUAL "uninstall-keeps-progress")
  set(home "${work}/home")
  set(prefix "${home}/.local")
  install_into()
  # Where the README's commands find the manifest, as a player's build folder holds it.
  file(COPY "${BUILD_DIR}/install_manifest.txt" DESTINATION "${work}/build-game")
  set(as_player "${CMAKE_COMMAND}" -E env --unset=XDG_DATA_HOME --unset=FRUITGLASS_ASSETS "HOME=${home}")
  execute_process(COMMAND ${as_player} SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                          "${prefix}/bin/fruitglass" --scene Level12 --frames 30
                  WORKING_DIRECTORY "${work}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(progress "${home}/.local/share/fruitglass/fruitglass")
  if(NOT status EQUAL 0 OR NOT EXISTS "${progress}/settings.json")
    fail("the installed game did not keep its settings in ${progress} (status ${status}): ${err}")
  endif()
  file(READ "${progress}/settings.json" before)
  if(NOT before MATCHES "\"LevelNow\":\"Level12\"")
    fail("the level played is not in the settings: ${before}")
  endif()
  file(READ "${progress}/fruitglass.log" log_before)

  # The README's uninstall commands: the indented lines after "To uninstall", as written.
  file(STRINGS "${SOURCE_DIR}/README.md" readme)
  set(commands "")
  set(state find)
  foreach(line IN LISTS readme)
    if(state STREQUAL "find" AND line MATCHES "^To uninstall")
      set(state text)
    elseif(NOT state STREQUAL "find" AND line MATCHES "^    (.+)$")
      list(APPEND commands "${CMAKE_MATCH_1}")
      set(state block)
    elseif(state STREQUAL "block" AND NOT line STREQUAL "")
      break()
    endif()
  endforeach()
  list(LENGTH commands count)
  if(count EQUAL 0)
    fail("README.md has no uninstall commands after \"To uninstall\"")
  endif()
  foreach(command IN LISTS commands)
    execute_process(COMMAND ${as_player} sh -c "${command}" WORKING_DIRECTORY "${work}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      fail("the README's \"${command}\" failed (${status}): ${out}${err}")
    endif()
  endforeach()

  file(STRINGS "${work}/build-game/install_manifest.txt" installed)
  foreach(file IN LISTS installed)
    if(EXISTS "${file}")
      fail("the uninstall left ${file}")
    endif()
  endforeach()
  if(EXISTS "${data}")
    fail("the uninstall left the data folder ${data}")
  endif()
  if(NOT EXISTS "${progress}/settings.json")
    fail("the uninstall removed the settings")
  endif()
  file(READ "${progress}/settings.json" after)
  file(READ "${progress}/fruitglass.log" log_after)
  if(NOT after STREQUAL before OR NOT log_after STREQUAL log_before)
    fail("the uninstall changed the settings or the log: ${after}")
  endif()
  file(REMOVE_RECURSE "${work}")
  return()
endif()

set(prefix "${work}/first")
install_into()
# The installed tree moves: what it finds, it finds from where the program is now.
file(RENAME "${work}/first" "${work}/moved")
set(prefix "${work}/moved")
set(data "${prefix}/share/games/fruitglass")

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
  fail("CASE is screenshot, missing-assets or uninstall-keeps-progress")
endif()
file(REMOVE_RECURSE "${work}")
