# Helpers that turn the folder layout into targets: every engine area is a library named
# engine_<area>; the game is one library; every test folder is one test binary.

set(DD_ENGINE_MODULES "" CACHE INTERNAL "")

function(dd_engine_module area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${area}/*.cpp)
  set(target engine_${area})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC glm::glm ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE glm::glm ${ARG_DEPS})
  endif()
  set(DD_ENGINE_MODULES ${DD_ENGINE_MODULES} ${target} CACHE INTERNAL "")
endfunction()

function(dd_game_library)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
  if(srcs)
    add_library(game STATIC ${srcs})
    target_include_directories(game PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(game PUBLIC engine PkgConfig::PUGIXML nlohmann_json::nlohmann_json)
  else()
    add_library(game INTERFACE)
    target_link_libraries(game INTERFACE engine PkgConfig::PUGIXML nlohmann_json::nlohmann_json)
  endif()
endfunction()

# tests/engine/<area>/*.cpp -> test_engine_<area>, tests/game/<sub>/*.cpp -> test_game_<sub>,
# and tests/*.cpp (end-to-end and the app's own pieces) -> test_app. Every binary shares tests/support.
function(dd_tests)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  file(GLOB groups LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/engine/* ${CMAKE_SOURCE_DIR}/tests/game/*)
  foreach(dir ${groups})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    get_filename_component(leaf ${dir} NAME)
    get_filename_component(parent ${dir} DIRECTORY)
    get_filename_component(kind ${parent} NAME)
    # An engine area's tests link only that area (and what it depends on), so a half-written
    # file elsewhere cannot stop them from building.
    if(kind STREQUAL "engine" AND TARGET engine_${leaf})
      dd_test_binary(test_${kind}_${leaf} engine_${leaf} ${srcs} ${support})
    else()
      dd_test_binary(test_${kind}_${leaf} "game;engine" ${srcs} ${support})
    endif()
  endforeach()
  # The core's whole-frame journal follows one frame through physics, tweens and animation.
  if(TARGET test_engine_core)
    target_link_libraries(test_engine_core PRIVATE engine_physics engine_tween engine_anim)
  endif()
  file(GLOB top CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  if(top)
    dd_test_binary(test_app "dunkdash_app;game;engine" ${top} ${support})
    add_dependencies(test_app dunkdash)
  endif()
endfunction()

function(dd_test_binary name libs)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    DD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    DD_BINARY="$<TARGET_FILE:dunkdash>")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endfunction()

# fuzz/targets.txt -> one libFuzzer target per row over fuzz/DataFile.cpp; every other
# fuzz/*.cpp -> a target of its own (the save, replays); fuzz/support is what they share. The
# binaries go to <build>/fuzzers/, named after the target, and the `fuzzers` target builds them
# all and nothing else.
function(dd_fuzz_targets)
  # Objects, not an archive: every target must take stb_image's definitions in fuzz/support.
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/support/*.cpp)
  add_library(fuzz_common OBJECT ${support})
  # stb_image copies a PNG's first image chunk with memcpy(NULL, chunk, 0) when that chunk is empty
  # (stbi__getn): undefined by the letter, harmless in fact, and in the library's code, not ours.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/fuzz/support/StbImage.cpp PROPERTIES
    COMPILE_OPTIONS -fno-sanitize=nonnull-attribute)
  target_include_directories(fuzz_common PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(fuzz_common PUBLIC dunkdash_app game engine)
  target_compile_definitions(fuzz_common PUBLIC DD_FUZZ_DATA="${CMAKE_SOURCE_DIR}/data")
  set(all "")
  file(STRINGS ${CMAKE_SOURCE_DIR}/fuzz/targets.txt rows REGEX "^[a-z]")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/targets.txt)
  foreach(row ${rows})
    string(REGEX MATCH "^([a-z_]+)[ \t]+([^ \t]+)" _ "${row}")
    dd_fuzz_binary(${CMAKE_MATCH_1} ${CMAKE_SOURCE_DIR}/fuzz/DataFile.cpp)
    target_compile_definitions(fuzz_${CMAKE_MATCH_1} PRIVATE DD_FUZZ_FILE="${CMAKE_MATCH_2}")
    list(APPEND all fuzz_${CMAKE_MATCH_1})
  endforeach()
  file(GLOB own CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  list(REMOVE_ITEM own ${CMAKE_SOURCE_DIR}/fuzz/DataFile.cpp)
  foreach(src ${own})
    get_filename_component(name ${src} NAME_WE)
    string(TOLOWER ${name} name)
    dd_fuzz_binary(${name} ${src})
    list(APPEND all fuzz_${name})
  endforeach()
  add_custom_target(fuzzers DEPENDS ${all})
endfunction()

function(dd_fuzz_binary name src)
  add_executable(fuzz_${name} ${src})
  target_link_libraries(fuzz_${name} PRIVATE fuzz_common)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
endfunction()
