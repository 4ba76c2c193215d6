DemoVersion = 1
