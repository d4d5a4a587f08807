# Lays out the distribution disk: the installer and SETUP.INF as they are, every other file compressed by
# mscompress under its name with the last character replaced by '_'.
#   cmake -DDISK=<folder> -DINSTALLER=<setup> -DINF=<SETUP.INF> "-DFILES=<file>;<file>..." -P MakeDisk.cmake
file(REMOVE_RECURSE ${DISK})
file(MAKE_DIRECTORY ${DISK})
file(COPY ${INSTALLER} ${INF} DESTINATION ${DISK})
set(scratch ${DISK}/.compressing)
foreach(source ${FILES})
    get_filename_component(name ${source} NAME)
    file(REMOVE_RECURSE ${scratch})
    file(MAKE_DIRECTORY ${scratch})
    file(COPY ${source} DESTINATION ${scratch})
    # Debian's mscompress appends '_' to the whole name.
    execute_process(COMMAND mscompress ${name} WORKING_DIRECTORY ${scratch} RESULT_VARIABLE failed)
    if(failed OR NOT EXISTS ${scratch}/${name}_)
        message(FATAL_ERROR "mscompress could not compress ${source}")
    endif()
    string(REGEX REPLACE ".$" "_" disk_name ${name})
    file(RENAME ${scratch}/${name}_ ${DISK}/${disk_name})
endforeach()
file(REMOVE_RECURSE ${scratch})
