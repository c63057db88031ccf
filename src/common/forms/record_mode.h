// How a record window (a guest, a stay) opens.
#pragma once

namespace kvx {

enum class RecordMode {
    New,    // an empty window; the first save creates the record
    Edit,   // the record named by the caller
    Delete, // the record named by the caller, read-only; F5 deletes it
};

} // namespace kvx
