# cmake -DOUTPUT=<zip> -DFILES=<a|b|...> -P make_skin_zip.cmake, run in the skin folder.
string(REPLACE "|" ";" files "${FILES}")
file(REMOVE ${OUTPUT})
file(ARCHIVE_CREATE OUTPUT ${OUTPUT} PATHS ${files} FORMAT zip MTIME 0)
