# Included by cmake --install (cmake_install.cmake): keeps the record of what
# an install creates, for the uninstall target (cmake/uninstall.cmake). The
# record has one line a path: "file <path>" or "dir <path>".

# Notes the directories of dialsift_install_dirs (relative to the prefix), and
# the prefix and its parents, that do not exist yet.
macro(dialsift_record_missing_directories)
  set(dialsift_new_dirs "")
  set(dialsift_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  foreach(dialsift_dir IN LISTS dialsift_install_dirs)
    set(dialsift_path "${dialsift_root}/${dialsift_dir}")
    # (No IN_LIST: the install script runs under the old policies.)
    list(FIND dialsift_new_dirs "${dialsift_path}" dialsift_at)
    while(NOT EXISTS "${dialsift_path}" AND dialsift_at EQUAL -1)
      list(APPEND dialsift_new_dirs "${dialsift_path}")
      get_filename_component(dialsift_path "${dialsift_path}" DIRECTORY)
      list(FIND dialsift_new_dirs "${dialsift_path}" dialsift_at)
    endwhile()
  endforeach()
endmacro()

# Adds the files installed and the directories created to the record.
macro(dialsift_record_installed_files record)
  set(dialsift_lines "")
  if(EXISTS "${record}")
    file(STRINGS "${record}" dialsift_lines)
  endif()
  foreach(dialsift_path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    list(APPEND dialsift_lines "file ${dialsift_path}")
  endforeach()
  foreach(dialsift_path IN LISTS dialsift_new_dirs)
    if(IS_DIRECTORY "${dialsift_path}")
      list(APPEND dialsift_lines "dir ${dialsift_path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dialsift_lines)
  list(JOIN dialsift_lines "\n" dialsift_text)
  file(WRITE "${record}" "${dialsift_text}\n")
  # An install as root leaves the record to the owner of the build, whose own
  # installs add to it later.
  get_filename_component(dialsift_build "${record}" DIRECTORY)
  execute_process(COMMAND chown --reference=${dialsift_build} ${record} ERROR_QUIET)
endmacro()
