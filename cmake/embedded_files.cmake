# vantrix_embed_files(target function comment name=path...): builds the files into target as a
# generated source that defines std::span<const EmbeddedFile> function() (see embed_files.cmake).
function(vantrix_embed_files target function comment)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  set(paths "")
  foreach(pair IN LISTS ARGN)
    string(FIND "${pair}" "=" eq)
    math(EXPR start "${eq} + 1")
    string(SUBSTRING "${pair}" ${start} -1 path)
    list(APPEND paths ${path})
  endforeach()
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${source} -DFUNCTION=${function} "-DFILES=${ARGN}"
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake ${paths}
    COMMENT "${comment}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
