# OpenCV's core, imgproc and objdetect modules from the system, without the
# package configuration that only the full development bundle installs. Gives
# the imported targets opencv_core, opencv_imgproc and opencv_objdetect (the
# names OpenCV's own configuration uses) and OpenCV_VERSION.
find_path(OpenCV_INCLUDE_DIR opencv2/core/version.hpp PATH_SUFFIXES opencv4)
find_library(OpenCV_core_LIBRARY opencv_core)
find_library(OpenCV_imgproc_LIBRARY opencv_imgproc)
find_library(OpenCV_objdetect_LIBRARY opencv_objdetect)

if(OpenCV_INCLUDE_DIR AND EXISTS "${OpenCV_INCLUDE_DIR}/opencv2/core/version.hpp")
  file(STRINGS "${OpenCV_INCLUDE_DIR}/opencv2/core/version.hpp" _opencv_version_lines
       REGEX "^#define CV_VERSION_(MAJOR|MINOR|REVISION) +[0-9]+")
  foreach(_part MAJOR MINOR REVISION)
    string(REGEX REPLACE ".*#define CV_VERSION_${_part} +([0-9]+).*" "\\1" _opencv_${_part}
           "${_opencv_version_lines}")
  endforeach()
  set(OpenCV_VERSION "${_opencv_MAJOR}.${_opencv_MINOR}.${_opencv_REVISION}")
endif()

foreach(_component IN LISTS OpenCV_FIND_COMPONENTS)
  set(OpenCV_${_component}_FOUND FALSE)
  if(OpenCV_${_component}_LIBRARY)
    set(OpenCV_${_component}_FOUND TRUE)
  endif()
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCV
  REQUIRED_VARS OpenCV_INCLUDE_DIR OpenCV_core_LIBRARY
  VERSION_VAR OpenCV_VERSION
  HANDLE_COMPONENTS)

if(OpenCV_FOUND)
  if(NOT TARGET opencv_core)
    add_library(opencv_core UNKNOWN IMPORTED)
    set_target_properties(opencv_core PROPERTIES
      IMPORTED_LOCATION "${OpenCV_core_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_INCLUDE_DIR}")
  endif()
  if(OpenCV_imgproc_LIBRARY AND NOT TARGET opencv_imgproc)
    add_library(opencv_imgproc UNKNOWN IMPORTED)
    set_target_properties(opencv_imgproc PROPERTIES
      IMPORTED_LOCATION "${OpenCV_imgproc_LIBRARY}"
      INTERFACE_LINK_LIBRARIES opencv_core)
  endif()
  if(OpenCV_objdetect_LIBRARY AND NOT TARGET opencv_objdetect)
    add_library(opencv_objdetect UNKNOWN IMPORTED)
    set_target_properties(opencv_objdetect PROPERTIES
      IMPORTED_LOCATION "${OpenCV_objdetect_LIBRARY}"
      INTERFACE_LINK_LIBRARIES "opencv_imgproc;opencv_core")
  endif()
endif()
mark_as_advanced(OpenCV_INCLUDE_DIR OpenCV_core_LIBRARY OpenCV_imgproc_LIBRARY
                 OpenCV_objdetect_LIBRARY)
