# cmake -DSOURCE=... -DTARGET=... -P copy_if_missing.cmake
# Copies a default file into the application folder only when the folder has none, so the
# settings an inn has made are never replaced by a build.
if(NOT EXISTS "${TARGET}")
    file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
