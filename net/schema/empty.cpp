// Placeholder translation unit while the schema holds no message.
