# The program's libraries, declared bottom first with verdrift_layer(). A library links only
# libraries declared before it, so links run one way and cannot form a cycle; a link that
# points up fails the configure.
#
# A library's include root is a folder of the build, layers/<name>/src, that holds links to
# its own folders of src/ and nothing else; the root is a PUBLIC include directory, so it
# reaches exactly the libraries that link this one (and, through PUBLIC links, theirs). An
# #include of a layer that is not linked therefore does not compile. Each layer's folders and
# the libraries it links directly go to layers.txt in the build folder, from which
# scripts/check_layers.py, run by the build, holds every include of src/ to the layer's own
# folders and the layers it links directly (not those it only reaches through another), and
# catches the forms the compiler cannot: "../folder/..." from inside src/.
set_property(GLOBAL PROPERTY VERDRIFT_LAYERS "")
set_property(GLOBAL PROPERTY VERDRIFT_LAYER_TABLE "")

# verdrift_layer(<name> [EXECUTABLE] FOLDERS <folder under src>... | FILES <file under src>...
#                [PUBLIC <target>...] [PRIVATE <target>...])
function(verdrift_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EXECUTABLE" "" "FOLDERS;FILES;PUBLIC;PRIVATE")
  get_property(declared GLOBAL PROPERTY VERDRIFT_LAYERS)
  set(linked_layers "")
  foreach(dependency IN LISTS arg_PUBLIC arg_PRIVATE)
    if(dependency MATCHES "^verdrift_")
      if(NOT dependency IN_LIST declared)
        message(FATAL_ERROR "${name} links ${dependency}, which is not a layer below it: "
                            "layers link downward only (see cmake/Layers.cmake, ARCHITECTURE.md)")
      endif()
      list(APPEND linked_layers ${dependency})
    endif()
  endforeach()

  set(sources "")
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  foreach(file IN LISTS arg_FILES)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/src/${file})
  endforeach()

  if(arg_EXECUTABLE)
    add_executable(${name} ${sources})
  else()
    add_library(${name} STATIC ${sources})
    set(include_root ${CMAKE_BINARY_DIR}/layers/${name}/src)
    file(REMOVE_RECURSE ${include_root})
    file(MAKE_DIRECTORY ${include_root})
    foreach(folder IN LISTS arg_FOLDERS)
      get_filename_component(parent ${include_root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${include_root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${name} PUBLIC ${include_root})
  endif()
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  project_options(${name})
  set_property(GLOBAL APPEND PROPERTY VERDRIFT_LAYERS ${name})

  # "<name>;<own folders and files>;<what it links>", one line per layer.
  list(JOIN arg_FOLDERS "," folders)
  list(JOIN arg_FILES "," files)
  list(JOIN linked_layers "," links)
  set_property(GLOBAL APPEND_STRING PROPERTY VERDRIFT_LAYER_TABLE
               "${name} ${folders}${files} ${links}\n")
endfunction()

# Run once every target is defined: a target_link_libraries() written anywhere after a
# layer's declaration is held to the same order.
function(verdrift_check_layers)
  get_property(layers GLOBAL PROPERTY VERDRIFT_LAYERS)
  set(below "")
  foreach(layer IN LISTS layers)
    get_target_property(links ${layer} LINK_LIBRARIES)
    get_target_property(interface_links ${layer} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link IN_LIST layers AND NOT link IN_LIST below)
        message(FATAL_ERROR "${layer} links ${link}, which is not a layer below it: "
                            "layers link downward only (see cmake/Layers.cmake)")
      endif()
    endforeach()
    list(APPEND below ${layer})
  endforeach()
  get_property(table GLOBAL PROPERTY VERDRIFT_LAYER_TABLE)
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt
       "# <layer> <its folders/files under src> <layers it links>; written by cmake/Layers.cmake\n"
       "${table}")

  # The include check is part of every build that makes the program (and so the tests).
  if(BUILD_TESTING)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
  else()
    find_package(Python3 COMPONENTS Interpreter)
  endif()
  if(NOT Python3_Interpreter_FOUND)
    message(STATUS "python3 not found: the build does not check the includes of src/")
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*)
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_layers.py --quiet
            ${CMAKE_BINARY_DIR}/layers.txt ${PROJECT_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/check_layers.py ${CMAKE_BINARY_DIR}/layers.txt
            ${sources}
    COMMENT "Checking the includes of src/ against the layers")
  add_custom_target(verdrift_layer_includes ALL DEPENDS ${stamp})
  foreach(layer IN LISTS layers)
    get_target_property(type ${layer} TYPE)
    if(type STREQUAL "EXECUTABLE")
      add_dependencies(${layer} verdrift_layer_includes)
    endif()
  endforeach()
endfunction()
