/*
 * Replaces slashes in its own copy; the caller's path stays unchanged.
 */
#include "ShownPath.h"

#include <algorithm>

std::string ShownPath(std::string path, char separator) {
    std::replace(path.begin(), path.end(), '/', separator);
    return path;
}
