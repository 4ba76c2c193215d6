// The client library's one-time registrations live here.
