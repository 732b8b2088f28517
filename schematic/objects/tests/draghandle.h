#pragma once

// A handle of an object dragged to a point, as the editor's handle drag ends.

#include "framework/objects/applnobject.h"

namespace schematictest {

// The object's resize answer for its handle of that id moved to the point; -1 when it has none.
inline int draghandle(IHANDLEOBJECT& object, int id, POINT to)
{
    GDPA<DRAGHANDLE> handles;
    object.gethandles(handles);
    int result = -1;
    for (DRAGHANDLE* handle : handles)
        if (handle->id == id && result < 0) {
            handle->point = to;
            result = object.resize(handle);
        }
    handles.zap();
    return result;
}

} // namespace schematictest
