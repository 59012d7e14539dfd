# Checks that no #include crosses a layer of the program (run as a test):
#   - public platform headers name no SDL or Box2D header and no internal header;
#   - platform code includes no game header, and only the application layer
#     (platform/app) is included from nowhere else in the platform;
#   - the game and the executable include no SDL, Box2D or internal platform header.
# Usage: cmake -DSOURCE_DIR=<repo> [-DEXTRA_FILE=<file> -DEXTRA_AS=<path>] -P CheckLayers.cmake
# Prints one line per crossing (file:line: what) and fails when there is any.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(game_dirs player enemies progression screens world presentation)
set(libraries_re "^<(SDL2?/|SDL[_.]|box2d/|zlib\\.h|zstd|pugixml)|^\"(SDL2?/|SDL[_.]|box2d/|zlib\\.h|zstd|pugixml)")
set(internal_re "^\"platform/([a-z]+/)*internal/")
string(REPLACE ";" "|" game_alt "${game_dirs}")
set(game_re "^\"(${game_alt})/")
set(app_re "^\"platform/app/")

set(problems "")

# Checks one file; `rel` is its path from the repository root.
function(check_file path rel)
  set(public_platform FALSE)
  set(platform FALSE)
  set(platform_below_app FALSE)
  set(game FALSE)
  if(rel MATCHES "^src/platform/")
    set(platform TRUE)
    if(rel MATCHES "\\.h$" AND NOT rel MATCHES "/internal/")
      set(public_platform TRUE)
    endif()
    if(NOT rel MATCHES "^src/platform/app/")
      set(platform_below_app TRUE)
    endif()
  elseif(rel MATCHES "^src/(${game_alt})/" OR rel MATCHES "^app/")
    set(game TRUE)
  else()
    return()
  endif()

  file(STRINGS "${path}" lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]+[>\"])")
      continue()
    endif()
    set(inc "${CMAKE_MATCH_1}")
    set(why "")
    if(public_platform AND inc MATCHES "${libraries_re}")
      set(why "a public platform header includes a library header ${inc}; move it into the source or an internal/ header")
    elseif(public_platform AND inc MATCHES "${internal_re}")
      set(why "a public platform header includes the internal header ${inc}")
    elseif(platform AND inc MATCHES "${game_re}")
      set(why "platform code includes the game header ${inc}")
    elseif(platform_below_app AND inc MATCHES "${app_re}")
      set(why "platform services include the application layer ${inc}")
    elseif(game AND inc MATCHES "${libraries_re}")
      set(why "game code includes the library header ${inc}; use the platform's services")
    elseif(game AND inc MATCHES "${internal_re}")
      set(why "game code includes the internal platform header ${inc}")
    endif()
    if(why)
      string(APPEND problems "${rel}:${n}: ${why}\n")
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
     "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp")
foreach(rel IN LISTS files)
  check_file("${SOURCE_DIR}/${rel}" "${rel}")
endforeach()
# A file checked as if it stood at another place (the checker's own test uses this).
if(EXTRA_FILE)
  check_file("${EXTRA_FILE}" "${EXTRA_AS}")
endif()

list(LENGTH files count)
if(problems)
  message("${problems}")
  message(FATAL_ERROR "includes cross a layer (see above)")
endif()
message(STATUS "layers hold: ${count} files checked")
