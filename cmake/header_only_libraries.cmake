# Header-only libraries from Debian packages: SimpleIni (libsimpleini-dev), stb_image,
# stb_truetype and stb_image_write (libstb-dev), and nlohmann/json
# (nlohmann-json3-dev). Their headers need nothing but the C++ library, so a cross build uses the
# build machine's copies as well; it takes them alone, copied into the build folder, since the
# rest of the machine's include folder (its C library above all) must not reach the target
# system's compiler.
set(VANTRIX_HEADER_COPIES ${PROJECT_BINARY_DIR}/header-only)

find_file(VANTRIX_SIMPLEINI_HEADER SimpleIni.h HINTS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${VANTRIX_SIMPLEINI_HEADER} DESTINATION ${VANTRIX_HEADER_COPIES}/simpleini)
add_library(vantrix_simpleini INTERFACE)
target_include_directories(vantrix_simpleini SYSTEM INTERFACE ${VANTRIX_HEADER_COPIES}/simpleini)

foreach(header stb_image.h stb_image_write.h stb_truetype.h)
  find_file(VANTRIX_STB_${header} stb/${header} HINTS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(COPY ${VANTRIX_STB_${header}} DESTINATION ${VANTRIX_HEADER_COPIES}/stb/stb)
endforeach()
add_library(vantrix_stb INTERFACE)
target_include_directories(vantrix_stb SYSTEM INTERFACE ${VANTRIX_HEADER_COPIES}/stb)

if(CMAKE_CROSSCOMPILING)
  find_path(VANTRIX_NLOHMANN_JSON_DIR nlohmann/json.hpp HINTS /usr/include
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(COPY ${VANTRIX_NLOHMANN_JSON_DIR}/nlohmann DESTINATION ${VANTRIX_HEADER_COPIES}/json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${VANTRIX_HEADER_COPIES}/json)
else()
  find_package(nlohmann_json 3 REQUIRED)
endif()
