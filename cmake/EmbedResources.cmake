# dorvak_embed_resources(<target> [ART <program>...] [FILES <name> <type> <path>...])
#
# Builds a resource table into <target>: the bitmap sheets and icons that artgen draws for each
# named program (arrange, voice, player), and any further files, each registered under its name and
# type with Resource_Register before main() runs. The generated source is compiled into the target
# itself, not into a library, so that the linker cannot drop its unreferenced registration.
function(dorvak_embed_resources target)
  cmake_parse_arguments(EMBED "" "" "ART;FILES" ${ARGN})
  get_property(art_dir GLOBAL PROPERTY DORVAK_ART_DIR)
  set(embed_args)
  set(embed_depends)
  foreach(program IN LISTS EMBED_ART)
    if(NOT program MATCHES "^(arrange|voice|player)$")
      message(FATAL_ERROR "dorvak_embed_resources: unknown program '${program}'")
    endif()
    list(APPEND embed_args --list ${art_dir}/${program}.list)
    list(APPEND embed_depends ${art_dir}/${program}.list)
  endforeach()
  list(LENGTH EMBED_FILES file_words)
  math(EXPR remainder "${file_words} % 3")
  if(NOT remainder EQUAL 0)
    message(FATAL_ERROR "dorvak_embed_resources: FILES takes <name> <type> <path> triples")
  endif()
  while(EMBED_FILES)
    list(POP_FRONT EMBED_FILES name type path)
    get_filename_component(path "${path}" ABSOLUTE)
    list(APPEND embed_args ${name} ${type} ${path})
    list(APPEND embed_depends ${path})
  endwhile()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND dorvak_embed ${output} ${embed_args}
    DEPENDS dorvak_embed ${embed_depends}
    COMMENT "Embedding resources into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_link_libraries(${target} PRIVATE dorvak_engine)
  if(EMBED_ART)
    # The sheets are made in resources/; a file dependency alone does not order across folders.
    add_dependencies(${target} dorvak_art)
  endif()
endfunction()
