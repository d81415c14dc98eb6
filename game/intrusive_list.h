// The two record lists, of creatures and of streaks: doubly linked through
// the records' own prev and next, new records always at the tail, so that a
// list runs from its oldest record to its newest.
#pragma once

// Links a record at the tail; the list owns it from here on.
template <typename List, typename Record>
void LinkAtTail(List& list, Record* record) {
    if (list.head == nullptr) {
        list.head = record;
    }
    if (list.tail != nullptr) {
        list.tail->next = record;
    }
    record->next = nullptr;
    record->prev = list.tail;
    list.tail = record;
}

// Unlinks a listed record and frees it; returns the record that followed it.
// A walk that has read that next before may go on with it.
template <typename List, typename Record>
Record* UnlinkAndFree(List& list, Record* record) {
    Record* prev = record->prev;
    Record* next = record->next;
    if (prev != nullptr) {
        prev->next = next;
    } else {
        list.head = next;
    }
    if (next != nullptr) {
        next->prev = prev;
    } else {
        list.tail = prev;
    }
    delete record;
    return next;
}

// Frees every listed record and leaves the list empty.
template <typename List>
void FreeAll(List& list) {
    auto* record = list.head;
    while (record != nullptr) {
        auto* next = record->next;
        delete record;
        record = next;
    }
    list.head = nullptr;
    list.tail = nullptr;
}
